/*
 * Checks the listing and clearing of directories on real temporary trees. The listing tests go
 * through one helper that turns full paths into sorted relative ones, so the expected lists depend
 * neither on the directory's location nor on the order in which the system returns entries.
 */
#include "tq_common/directory_helper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace {

using test_support::TempDir;

std::vector<std::wstring> listed(const TempDir& dir, bool recursive, const wchar_t* extensions,
                                 bool regular_only) {
  std::vector<std::wstring> out;
  EXPECT_TRUE(list_files(dir.wide(), out, recursive, extensions, regular_only));
  for (auto& path : out) {
    // Cuts off the directory and the one separator after it, leaving "sub/c.txt" for a nested
    // file.
    path = path.substr(dir.wide().size() + 1);
    std::replace(path.begin(), path.end(), L'\\', L'/');  // one spelling on both systems
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DirectoryHelper, ListFilesMatchesExtensionsExactly) {
  TempDir dir;
  // b.TXT, not a.TXT: on Windows that would be a.txt again.
  for (const char* name : {"a.txt", "b.TXT", "a.txt.bak", "b.log", "noext", "sub/c.txt"}) dir.write(name, "x");
  using V = std::vector<std::wstring>;
  // The comparison covers the whole last extension and its case: ".txt" takes neither a.txt.bak
  // nor b.TXT.
  EXPECT_EQ(listed(dir, false, L".txt", true), V({L"a.txt"}));
  EXPECT_EQ(listed(dir, true, L".txt", true), V({L"a.txt", L"sub/c.txt"}));
  // Empty entries between commas are skipped; they do not select noext.
  EXPECT_EQ(listed(dir, false, L",.log,,.bak,", true), V({L"a.txt.bak", L"b.log"}));
  EXPECT_EQ(listed(dir, false, nullptr, true), V({L"a.txt", L"a.txt.bak", L"b.TXT", L"b.log", L"noext"}));
  EXPECT_EQ(listed(dir, false, nullptr, false),
            V({L"a.txt", L"a.txt.bak", L"b.TXT", L"b.log", L"noext", L"sub"}));
}

TEST(DirectoryHelper, ListFilesOfAMissingDirectoryAddsNothing) {
  TempDir dir;
  // The entry already present shows that results are appended and the vector is not cleared.
  std::vector<std::wstring> out{L"kept"};
  EXPECT_TRUE(list_files(dir.wide("missing"), out, true, nullptr, true));
  EXPECT_EQ(out, std::vector<std::wstring>{L"kept"});
}

TEST(DirectoryHelper, ClearDirectoryInBothModes) {
  TempDir dir;
  dir.write("tree/a/b.txt", "x");
  dir.write("tree/c.txt", "x");
  // With false the directory itself stays and only its contents go; with true it is removed too.
  EXPECT_TRUE(clear_directory(dir.wide("tree"), false));
  EXPECT_TRUE(platform::is_directory(dir.wide("tree")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tree"));

  dir.write("tree/d.txt", "x");
  EXPECT_TRUE(clear_directory(dir.wide("tree"), true));
  EXPECT_FALSE(platform::file_exists(dir.wide("tree")));

  // A missing directory counts as success and is not created.
  EXPECT_TRUE(clear_directory(dir.wide("missing"), false));
  EXPECT_FALSE(platform::file_exists(dir.wide("missing")));
}

}  // namespace

/*
 * Checks that AtomicFile keeps new content out of sight until Commit puts it at the target's name
 * in one go. The tests write, set mode and time, commit or let the object go, and then compare the
 * target and the folder listing. Without a commit the old file stays and no temporary file
 * remains.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

std::vector<fs::path> entries_of(const fs::path& dir) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path().filename());
  return entries;
}

TEST(AtomicFile, CommitReplacesTheTargetWithModeAndTime) {
  TempDir dir;
  dir.write("target.bin", "old");
  const auto modified = std::chrono::system_clock::from_time_t(1577934246);  // 2020-01-02 03:04:06 UTC
  {
    // The inner block ends the object before the checks below, so they see what it leaves behind.
    platform::AtomicFile file(dir.path() / "target.bin");
    ASSERT_TRUE(file.is_open());
    EXPECT_TRUE(file.Write("new "));
    EXPECT_TRUE(file.Write("bytes"));
    EXPECT_EQ(dir.read("target.bin"), "old");  // nothing shows before the commit
    EXPECT_TRUE(file.SetPermissions(0640));
    // Comes after the last Write, since writing would set the time anew.
    EXPECT_TRUE(file.SetModifiedTime(modified));
    EXPECT_TRUE(file.Commit(true));
  }
  EXPECT_EQ(dir.read("target.bin"), "new bytes");
  EXPECT_EQ(platform::file_permissions(dir.wide("target.bin")), test_support::stored_mode(0640));
  EXPECT_EQ(fs::last_write_time(dir.path() / "target.bin"), fs::file_time_type::clock::from_sys(modified));
  EXPECT_EQ(entries_of(dir.path()), std::vector<fs::path>{"target.bin"});
}

TEST(AtomicFile, WriteAtFillsInEarlierBytesAndWriteStillAppends) {
  TempDir dir;
  platform::AtomicFile file(dir.path() / "archive.bin");
  EXPECT_TRUE(file.Write("head????tail"));
  EXPECT_TRUE(file.WriteAt(4, "SIZE"));
  // WriteAt must not move the place where Write goes on: "SIZE" fills bytes 4 to 7, yet "+more"
  // lands at 12, after "tail", and not at 8 over it.
  EXPECT_TRUE(file.Write("+more"));
  EXPECT_TRUE(file.WriteAt(0, "HEAD"));
  EXPECT_TRUE(file.Commit(false));
  EXPECT_EQ(dir.read("archive.bin"), "HEADSIZEtail+more");
}

TEST(AtomicFile, ALinkAtTheTargetsNameIsReplacedNotWrittenThrough) {
  if (!test_support::kTestsMakeSymlinks) GTEST_SKIP() << "this system gives tests no symbolic links";
  TempDir dir;
  dir.write("victim.txt", "victim");
  // 0600 differs from the 0755 set below, so a mode change that went through the link would show
  // on the victim.
  fs::permissions(dir.path() / "victim.txt", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir.path() / "victim.txt", dir.path() / "link.txt");
  platform::AtomicFile file(dir.path() / "link.txt");
  EXPECT_TRUE(file.Write("mine") && file.SetPermissions(0755) && file.Commit(false));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "link.txt")));
  EXPECT_EQ(dir.read("link.txt"), "mine");
  EXPECT_EQ(dir.read("victim.txt"), "victim");
  EXPECT_EQ(platform::file_permissions(dir.wide("victim.txt")), 0600u);
}

TEST(AtomicFile, WithoutACommitNothingChangesAndNothingIsLeft) {
  TempDir dir;
  dir.write("target.bin", "old");
  {
    platform::AtomicFile file(dir.path() / "target.bin");
    EXPECT_TRUE(file.Write("never seen"));
  }
  EXPECT_EQ(dir.read("target.bin"), "old");
  EXPECT_EQ(entries_of(dir.path()), std::vector<fs::path>{"target.bin"});

  platform::AtomicFile nowhere(dir.path() / "missing/target.bin");
  EXPECT_FALSE(nowhere.is_open());
  // Read right after the failed open, before another call can change the last error.
  EXPECT_EQ(platform::last_error(), test_support::kMissingFolderError);
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_FALSE(nowhere.Commit(true));
}

}  // namespace

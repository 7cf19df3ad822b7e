/*
 * Checks the whole-file readers and digests against files of known content, with XMD5 run over the
 * same bytes in memory as the reference. Each test writes into a temporary directory of its own
 * and passes wide paths to the helpers. file_md5 gives upper-case hex and file_fingerprint
 * lower-case, which is why the expected values go through different conversions. Failures are
 * expected as empty results, not as exceptions.
 */
#include "tq_common/file_helper.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>

#include "platform/code_page.h"
#include "support/temp_dir.h"
#include "tq_common/xmd5.h"

namespace {

using test_support::TempDir;

std::string md5_of(const std::string& bytes) {
  XMD5 md5;
  md5.Add(bytes.data(), bytes.size());
  return digest_hex(md5.Finish());
}

std::wstring widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// digest_hex gives upper-case digits, while file_fingerprint is compared in lower case.
std::wstring to_wide_lower(const std::string& hex) {
  std::wstring out = widen(hex);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

TEST(FileHelper, ReadsAndDigestsWholeFilesAroundBlockBoundaries) {
  TempDir dir;
  // An empty file, a single byte, both sides of 1024, and sizes that take several blocks.
  for (size_t size : {0u, 1u, 1023u, 1024u, 1025u, 4096u, 300000u}) {
    std::string bytes(size, '\0');
    // The i / 251 term keeps 256-byte stretches from being equal: byte 0 is 0 and byte 256 is 1,
    // so a block read twice or out of order changes the result.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    const std::wstring path = dir.write("f" + std::to_string(size), bytes);
    EXPECT_EQ(read_file(path), bytes) << size;
    EXPECT_EQ(get_file_size(path), size);
    EXPECT_EQ(file_md5(path), widen(md5_of(bytes))) << size;
  }
  EXPECT_EQ(file_md5(dir.write("abc", "abc")), L"900150983CD24FB0D6963F7D28E17F72");
}

TEST(FileHelper, MissingFilesGiveEmptyResults) {
  TempDir dir;
  const std::wstring missing = dir.wide("missing");
  EXPECT_EQ(read_file(missing), "");
  EXPECT_EQ(get_file_size(missing), 0u);
  EXPECT_EQ(file_md5(missing), L"");
  EXPECT_EQ(file_fingerprint(missing, 10), L"");
  EXPECT_EQ(read_file(dir.wide()), "");
}

// Opening a folder succeeds here and reading it fails: that must not pass for an empty file,
// or a folder standing where an update file belongs would match a list entry for one.
TEST(FileHelper, FolderGivesNoDigest) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "update.dat");
  EXPECT_EQ(file_md5(dir.wide("update.dat")), L"");
  EXPECT_EQ(file_fingerprint(dir.wide("update.dat"), 0), L"");
  EXPECT_EQ(file_fingerprint(dir.wide("update.dat"), 100), L"");
}

TEST(FileHelper, FingerprintDigestsOnlyThePrefix) {
  TempDir dir;
  const std::wstring path = dir.write("ten.bin", "0123456789");
  EXPECT_EQ(file_fingerprint(path, 4), to_wide_lower(md5_of("0123")));
  EXPECT_EQ(file_fingerprint(path, 0), L"d41d8cd98f00b204e9800998ecf8427e");
  // A prefix longer than the file is no error: the ten bytes that exist are digested.
  EXPECT_EQ(file_fingerprint(path, 1000), to_wide_lower(md5_of("0123456789")));
  EXPECT_EQ(file_fingerprint(L"a.b", 10), L"");  // fewer than 4 characters
}

TEST(FileHelper, FingerprintOpensTheFileByItsAnsiName) {
  TempDir dir;
  const std::wstring chinese = dir.write("\xE6\xB8\xB8\xE6\x88\x8F.zip", "zip");  // 游戏.zip
  const std::wstring outside = dir.write("\xC3\x85.zip", "zip");                  // Å.zip
  platform::set_ansi_code_page("CP936");
  EXPECT_EQ(file_fingerprint(chinese, 3), to_wide_lower(md5_of("zip")));
  EXPECT_EQ(file_fingerprint(outside, 3), L"");  // Å has no CP936 form
  // With UTF-8 as the ANSI code page the same path converts, so the empty result above came from
  // the name and not from the file.
  platform::set_ansi_code_page("UTF-8");
  EXPECT_EQ(file_fingerprint(outside, 3), to_wide_lower(md5_of("zip")));
  platform::set_ansi_code_page("");
}

}  // namespace

/*
 * Checks that version lookups return the recorded texts for a fixture program and empty strings
 * for files without a record. File versions are asked with an ANSI path and product versions with
 * a wide one, so the code page in force decides which file the former finds.
 */
#include "tq_common/system_helper.h"

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "tq_common/string_helper.h"

namespace {

using test_support::TempDir;

TEST(SystemHelper, VersionsOfFilesWithAndWithoutARecord) {
  TempDir dir;
  // The third number, 65535, is the largest 16-bit value; a signed reading would show it as -1.
  const struct {
    const char* what;
    std::wstring path;
    std::string file_version;
    std::wstring product_version;
  } cases[] = {
      {"a program with a record", platform::wide_path(VERSION_RECORD_FIXTURE), "2.513.65535.1848", L"2.5 试验版"},
      {"a program without one", platform::wide_path("/proc/self/exe"), "", L""},
      {"not a program", dir.write("a.txt", "text"), "", L""},
      {"a missing file", dir.wide("missing.exe"), "", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(get_file_version(wide_to_ansi(c.path)), c.file_version);
    EXPECT_EQ(get_product_version(c.path), c.product_version);
  }
}

TEST(SystemHelper, FileVersionTakesItsPathInTheAnsiCodePage) {
  TempDir dir;
  const std::wstring path = dir.wide("版本 fixture");
  ASSERT_TRUE(platform::copy_file(platform::wide_path(VERSION_RECORD_FIXTURE), path, false));
  platform::set_ansi_code_page("CP936");
  EXPECT_EQ(get_file_version(wide_to_ansi(path)), "2.513.65535.1848");
  EXPECT_EQ(get_file_version(wide_to_utf8(path)), "");  // not a CP936 name
  // There is no fixture to restore the page. The ASSERT stands before the switch because a failure
  // there leaves the test at once; the EXPECTs after it carry on to this line.
  platform::set_ansi_code_page("");
}

}  // namespace

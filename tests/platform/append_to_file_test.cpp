/*
 * Checks that appending creates an absent file, puts later text after earlier text, and reports
 * failure when the folder itself does not exist.
 */
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace {

TEST(AppendToFile, CreatesTheFileThenAddsAtItsEnd) {
  test_support::TempDir dir;
  EXPECT_TRUE(platform::append_to_file(dir.wide("record.txt"), "one\n"));
  EXPECT_TRUE(platform::append_to_file(dir.wide("record.txt"), "two\n"));
  EXPECT_EQ(dir.read("record.txt"), "one\ntwo\n");
  EXPECT_FALSE(platform::append_to_file(dir.wide("missing/record.txt"), "three\n"));
}

}  // namespace

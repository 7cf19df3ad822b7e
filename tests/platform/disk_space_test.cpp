#include "platform/disk_space.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.h"
#include "support/system_facts.h"
#include "support/temp_dir.h"

namespace {

using test_support::TempDir;

TEST(DiskSpace, AFolderAndAFileInItShareTheirVolumeAndItsSpace) {
  TempDir dir;
  const std::wstring file = dir.write("sub/file.bin", "bytes");
  const auto folder_space = platform::disk_space(dir.wide());
  const auto file_space = platform::disk_space(file);
  ASSERT_TRUE(folder_space && file_space);
  EXPECT_EQ(folder_space->volume, file_space->volume);
  // The standard library's figure comes from the same call; other programs may write between
  // the two looks, so only the order of magnitude is compared.
  const std::uintmax_t library = std::filesystem::space(dir.path()).available;
  const std::uint64_t slack = 256u << 20;
  EXPECT_LE(folder_space->available, library + slack);
  EXPECT_GE(folder_space->available + slack, library);
}

TEST(DiskSpace, AnotherFileSystemIsAnotherVolume) {
#ifdef _WIN32
  GTEST_SKIP() << "a second volume that every Windows has is not known";
#endif
  TempDir dir;
  const auto temp = platform::disk_space(dir.wide());
  const auto proc = platform::disk_space(L"/proc/self");
  ASSERT_TRUE(temp && proc);
  EXPECT_NE(temp->volume, proc->volume);
}

TEST(DiskSpace, AMissingPathHasNoVolume) {
  TempDir dir;
  EXPECT_FALSE(platform::disk_space(dir.wide("missing/folder")));
  EXPECT_EQ(platform::last_error(), test_support::kMissingFolderError);
}

}  // namespace

#include "platform/disk_space.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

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

TEST(DiskSpace, AFileTakesWholeAllocationUnits) {
  TempDir dir;
  const std::wstring file = dir.write("small.bin", std::string(100, 's'));
  const auto space = platform::disk_space(file);
  ASSERT_TRUE(space);
  // Sectors and blocks are powers of two of 512 bytes and more.
  EXPECT_GE(space->allocation_unit, 512u);
  EXPECT_EQ(space->allocation_unit & (space->allocation_unit - 1), 0u);
#ifndef _WIN32
  // The 100 bytes take one whole unit (or none, where small files live in their inode).
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "small.bin").c_str(), &st), 0);
  const std::uint64_t allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;
  EXPECT_TRUE(allocated == 0 || allocated == space->allocation_unit) << allocated;
#endif
}

TEST(DiskSpace, FreeFilesAreCountedWhereTheVolumeCountsThem) {
  TempDir dir;
  const auto temp = platform::disk_space(dir.wide());
  ASSERT_TRUE(temp);
#ifdef _WIN32
  EXPECT_EQ(temp->free_files, platform::kUnlimitedFiles);  // Windows volumes set no such limit
#else
  EXPECT_GT(temp->free_files, 0u);
  EXPECT_LT(temp->free_files, platform::kUnlimitedFiles);
  // A file system that keeps no count of its files reports none free; no limit holds there.
  const auto proc = platform::disk_space(L"/proc/self");
  ASSERT_TRUE(proc);
  EXPECT_EQ(proc->free_files, platform::kUnlimitedFiles);
#endif
}

TEST(DiskSpace, AMissingPathHasNoVolume) {
  TempDir dir;
  EXPECT_FALSE(platform::disk_space(dir.wide("missing/folder")));
  EXPECT_EQ(platform::last_error(), test_support::kMissingFolderError);
}

}  // namespace

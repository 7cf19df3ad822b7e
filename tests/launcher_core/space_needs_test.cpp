/*
 * Checks how SpaceNeeds adds up planned writes for each volume and compares them with the free
 * bytes and free files there. Writes are added by folder, either as following the deletion of the
 * old file or as replacing it, and FindShortfall then reports a volume that lacks room, if there
 * is one. The table tests run each case with exactly the needed room and with one less, so a sum
 * that is too high fails as well as one that is too low. Folders are real ones in a temp
 * directory, because missing folders are resolved to existing parents, while the figures for the
 * volumes are made up.
 */
#include "launcher_core/space_needs.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "support/temp_dir.h"

namespace {

using test_support::TempDir;

// Volumes by folder; a folder not in the map cannot be read. Records every question.
struct FakeVolumes {
  std::map<std::wstring, platform::DiskSpace> volumes;
  std::vector<std::wstring> asked;

  SpaceNeeds Needs() {
    // The callback holds a pointer to this object, so the FakeVolumes must outlive the SpaceNeeds
    // and must not move. An empty result stands for a volume that cannot be read.
    return SpaceNeeds([this](const std::wstring& folder) -> std::optional<platform::DiskSpace> {
      asked.push_back(folder);
      const auto it = volumes.find(folder);
      if (it == volumes.end()) return std::nullopt;
      return it->second;
    });
  }
};

struct Write {
  bool after_deleting;  // else replacing
  std::int64_t size;
  // Size of the file already in place; 0 means there is none, so the write adds a new file.
  std::int64_t old;
};

// Writes into one folder, and what they need there (bytes or files, as the test says).
struct NeedCase {
  const char* what;
  std::vector<Write> writes;
  std::int64_t need;
};

void add_writes(SpaceNeeds& needs, const std::wstring& folder, const std::vector<Write>& writes) {
  for (const Write& w : writes)
    w.after_deleting ? needs.AddAfterDeleting(folder, w.size, w.old) : needs.AddReplacing(folder, w.size, w.old);
}

TEST(SpaceNeeds, AVolumeNeedsItsGrowthPlusTheLargestFileItsOldFileStillHolds) {
  // Deleting first costs the growth, but not less than 0: 30 over 100 gives 0, plus 50 is 50.
  // Replacing costs the growth plus, once per volume, the largest part still held by an old file:
  // 100 over 30 and 50 over nothing grow by 70 + 50, and 30 stays held, which makes 150. The last
  // case is 100 + 20 + 20 + 100 = 240.
  const NeedCase cases[] = {
      {"a download over a stale copy", {{true, 100, 30}}, 70},
      {"a smaller download frees nothing for the others", {{true, 30, 100}, {true, 50, 0}}, 50},
      {"same-size replacements need their largest file", {{false, 100, 100}, {false, 50, 50}}, 100},
      {"growing replacements", {{false, 100, 30}, {false, 50, 0}}, 150},
      {"a shrinking replacement still holds its new size", {{false, 30, 100}}, 30},
      {"downloads and then copies of them", {{true, 100, 0}, {true, 20, 0}, {false, 100, 100}, {false, 20, 0}}, 240},
  };
  TempDir dir;
  for (const auto& c : cases) {
    for (const std::int64_t more : {0, -1}) {
      FakeVolumes fake;
      fake.volumes[dir.wide()] = {1, static_cast<std::uint64_t>(c.need + more)};
      SpaceNeeds needs = fake.Needs();
      add_writes(needs, dir.wide(), c.writes);
      const auto shortfall = needs.FindShortfall();
      EXPECT_EQ(shortfall.has_value(), more < 0) << c.what;
      if (shortfall) {
        EXPECT_EQ(shortfall->need, c.need) << c.what;
      }
    }
  }
}

TEST(SpaceNeeds, EveryFileTakesWholeAllocationUnitsOfItsVolume) {
  TempDir dir;
  // The files only bring the two folders into being; otherwise the question would go to their
  // parent.
  dir.write("ext4/file", "");
  dir.write("fat/file", "");
  // Sizes are rounded up before they are subtracted: 5000 bytes take 2 units and 100 take 1. A
  // download therefore adds 1 unit, while a replacement adds 1 and holds 1, which makes 8192.
  const NeedCase cases[] = {  // units of 4 096 bytes
      {"a thousand files of 100 bytes", std::vector<Write>(1000, {true, 100, 0}), 4096000},
      {"empty files take none, a byte takes a unit", {{true, 0, 0}, {false, 0, 0}, {true, 1, 0}}, 4096},
      {"a download over a stale copy counts the units it adds", {{true, 5000, 100}}, 4096},
      {"a replacement holds the units of its old file", {{false, 5000, 100}}, 8192},
      {"same-size replacements need their largest file's units", {{false, 4097, 4097}, {false, 1, 1}}, 8192},
  };
  for (const auto& c : cases) {
    for (const std::int64_t more : {0, -1}) {
      FakeVolumes fake;
      fake.volumes[dir.wide("ext4")] = {1, static_cast<std::uint64_t>(c.need + more), 4096};
      fake.volumes[dir.wide("fat")] = {2, 1u << 30, 32768};  // another volume, another unit
      SpaceNeeds needs = fake.Needs();
      add_writes(needs, dir.wide("ext4"), c.writes);
      needs.AddReplacing(dir.wide("fat"), 100, 0);
      const auto shortfall = needs.FindShortfall();
      EXPECT_EQ(shortfall.has_value(), more < 0) << c.what;
      if (shortfall) {
        EXPECT_EQ(shortfall->need, c.need) << c.what;
        EXPECT_EQ(shortfall->folder, dir.wide("ext4")) << c.what;
        EXPECT_STREQ(shortfall->unit, L"bytes") << c.what;
      }
    }
  }
}

TEST(SpaceNeeds, NewFilesCountAgainstTheFilesAVolumeMayStillHold) {
  // The same rule with each file counting as one. In the last case two downloads and one new copy
  // add 3 files, and the replacement needs 1 more beside its old file, which makes 4.
  const NeedCase cases[] = {  // need in files
      {"a thousand new files", std::vector<Write>(1000, {false, 100, 0}), 1000},
      {"downloads over stale copies take the old files' places",
       {{true, 100, 50}, {true, 100, 50}, {true, 100, 0}}, 1},
      {"replacements need one file beside the old one at a time", std::vector<Write>(1000, {false, 100, 100}), 1},
      {"downloads and then copies of them", {{true, 10, 0}, {true, 10, 0}, {false, 10, 0}, {false, 10, 10}}, 4},
  };
  TempDir dir;
  for (const auto& c : cases) {
    for (const std::int64_t more : {0, -1}) {
      FakeVolumes fake;
      // A unit of 1 byte and plenty of free bytes leave the file count as the only thing that can
      // run short.
      fake.volumes[dir.wide()] = {1, 1u << 30, 1, static_cast<std::uint64_t>(c.need + more)};
      SpaceNeeds needs = fake.Needs();
      add_writes(needs, dir.wide(), c.writes);
      const auto shortfall = needs.FindShortfall();
      EXPECT_EQ(shortfall.has_value(), more < 0) << c.what;
      if (shortfall) {
        EXPECT_EQ(shortfall->need, c.need) << c.what;
        EXPECT_EQ(shortfall->available, static_cast<std::uint64_t>(c.need - 1)) << c.what;
        EXPECT_STREQ(shortfall->unit, L"files") << c.what;
      }
    }
  }
}

TEST(SpaceNeeds, VolumesCountApartAndAMissingFolderCountsOnItsNearestParent) {
  TempDir dir;
  dir.write("install/file", "");
  dir.write("third_party/file", "");
  FakeVolumes fake;
  fake.volumes[dir.wide("install")] = {1, 1000};
  fake.volumes[dir.wide("third_party")] = {2, 500};
  SpaceNeeds needs = fake.Needs();
  // 900 + 100 fill the 1000 bytes of the first volume exactly, which is still enough. On the
  // second, 400 + 101 = 501 exceed 500 by one.
  needs.AddReplacing(dir.wide("install/bin/sub/"), 900, 0);  // not there yet
  needs.AddReplacing(dir.wide("install/bin/sub/"), 100, 0);
  needs.AddReplacing(dir.wide("third_party"), 400, 0);
  EXPECT_FALSE(needs.FindShortfall());  // 1 400 bytes in all, but each volume has room
  needs.AddReplacing(dir.wide("third_party/plugins"), 101, 0);
  const auto shortfall = needs.FindShortfall();
  ASSERT_TRUE(shortfall);
  EXPECT_EQ(shortfall->folder, dir.wide("third_party"));
  EXPECT_EQ(shortfall->need, 501);
  EXPECT_EQ(shortfall->available, 500u);
  // Each folder is asked about once, as its nearest existing parent.
  EXPECT_EQ(fake.asked, (std::vector<std::wstring>{dir.wide("install"), dir.wide("third_party"), dir.wide("third_party")}));
}

// Unknown room is not taken for zero room: even a gigabyte in each folder reports no shortfall.
TEST(SpaceNeeds, AVolumeThatCannotBeReadIsNeverShort) {
  TempDir dir;
  FakeVolumes fake;
  SpaceNeeds needs = fake.Needs();
  needs.AddAfterDeleting(dir.wide(), 1 << 30, 0);
  needs.AddReplacing(dir.wide("nowhere/at/all"), 1 << 30, 0);
  EXPECT_FALSE(needs.FindShortfall());
}

}  // namespace

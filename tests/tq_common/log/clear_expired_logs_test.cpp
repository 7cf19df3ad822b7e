/*
 * Checks which files clear_expired_logs removes from the lg_log directory beside a module, with
 * the clock fixed at 15 January 2024. The tests create small files, run the clearing directly or
 * through FileLogger::SetLevelByName, and then look at what is left. The date is read from the
 * file name, after a marker that the caller may choose, and not from the file's time stamps. One
 * test takes the order of list_files as its reference, because a malformed date ends the clearing
 * partway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "log_fixture.h"
#include "tq_common/directory_helper.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"

namespace {

using log_test::LogFixture;

class ClearExpiredLogsTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    // Set after the base SetUp so that the date the cases count from stands here, whatever the
    // fixture starts with.
    now_ = {2024, 1, 15, 8, 0, 0, 0};
  }
  // Creates lg_log/<name> (a directory when `directory`).
  void Create(const std::string& name, bool directory = false) {
    if (directory)
      std::filesystem::create_directories(dir_.path() / "lg_log" / name);
    else
      dir_.write("lg_log/" + name, "x");
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / "lg_log" / name); }
  // The module file itself is not created; its path only tells the clearing where lg_log is.
  std::wstring Module() const { return Path("vx.exe"); }
};

TEST_F(ClearExpiredLogsTest, DeletesDatedFilesThreeDaysOldOrInTheFuture) {
  // The flag says whether the file is kept. Counted from the 15th, the 13th is two days old and
  // stays, while the 12th is three days old and goes.
  const std::pair<const char*, bool> cases[] = {
      {"vx_log20240115.txt", true},   // today
      {"vx_log20240114.txt", true},   // yesterday
      {"vx_log20240113.txt", true},   // two days ago
      {"vx_log20240112.txt", false},  // three days ago
      {"vx_log20231231.txt", false},  // across the year
      {"vx_log20240116.txt", false},  // tomorrow
      {"vx_log29991231.txt", false},
      {"vx_log20240101.TXT", true},   // the extension must be exactly .txt
      {"vx_log20240101.txt.bak", true},
      {"readme.txt", true},           // no marker
      {"vx_log.txt", true},           // nothing between marker and dot
      {"vx_log20240101", true},
  };
  for (const auto& [name, kept] : cases) Create(name);
  // Its name carries an expired date and the right extension, so being a directory is all that
  // keeps it.
  Create("old_log20240101.txt", /*directory=*/true);

  clear_expired_logs(Module().c_str(), nullptr);
  for (const auto& [name, kept] : cases) EXPECT_EQ(Exists(name), kept) << name;
  EXPECT_TRUE(Exists("old_log20240101.txt"));
}

TEST_F(ClearExpiredLogsTest, TheMarkerChoosesWhereTheDateStarts) {
  Create("vx_log20240101.txt");
  Create("vx_day20240101.txt");
  // Only names with the given marker count now, so the equally old _log file stays.
  clear_expired_logs(Module().c_str(), L"_day");
  EXPECT_TRUE(Exists("vx_log20240101.txt"));
  EXPECT_FALSE(Exists("vx_day20240101.txt"));
}

// A dated name that is no date ends the walk: the files listed before it are cleared, those
// after it wait for the next start.
TEST_F(ClearExpiredLogsTest, AnInvalidDateStopsTheWalk) {
  // Letters in the date, a 30 February, a digit too few and a digit too many.
  for (const char* invalid : {"x_log2024ab15.txt", "x_log20240230.txt", "x_log2024011.txt", "x_log202401150.txt"}) {
    test_support::TempDir dir;
    std::vector<std::string> expired;
    // Dates from 1 to 9 December 2023, all well past the limit, so only the place in the walk
    // decides whether a file goes.
    for (int day = 1; day <= 9; ++day) expired.push_back("vx_log2023120" + std::to_string(day) + ".txt");
    for (const std::string& name : expired) dir.write("lg_log/" + name, "x");
    dir.write(std::string("lg_log/") + invalid, "x");

    std::vector<std::wstring> listing;
    // The listing is taken before the clearing, since its order decides what goes and cannot be
    // told from the names.
    ASSERT_TRUE(list_files(dir.wide("lg_log"), listing, false, L".txt", true));
    const auto stop = std::find(listing.begin(), listing.end(), dir.wide(std::string("lg_log/") + invalid));
    ASSERT_NE(stop, listing.end());

    clear_expired_logs(dir.wide("vx.exe").c_str(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "lg_log" / invalid));
    for (auto it = listing.begin(); it != listing.end(); ++it) {
      if (it == stop) continue;
      // Entries before the invalid name must be gone and those after it must still exist.
      EXPECT_EQ(std::filesystem::exists(dir.path() / "lg_log" / wide_to_utf8(get_file_name(*it))), it > stop)
          << invalid << " " << wide_to_utf8(*it);
    }
  }
}

TEST_F(ClearExpiredLogsTest, SetLevelClearsTheLoggersModuleDirectory) {
  Create("vx_log20240112.txt");
  FileLogger logger(L"vx", Path("lg_log/vx_log"), Module());
  logger.SetLevelByName(L"Info");  // not a level name: nothing changes, nothing is cleared
  EXPECT_TRUE(Exists("vx_log20240112.txt"));
  logger.SetLevelByName(L"info");
  EXPECT_FALSE(Exists("vx_log20240112.txt"));
}

TEST_F(ClearExpiredLogsTest, AMissingDirectoryIsNoError) {
  clear_expired_logs(Module().c_str(), nullptr);
  // The clearing must not create lg_log either.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

}  // namespace

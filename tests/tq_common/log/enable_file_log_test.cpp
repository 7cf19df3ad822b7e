/*
 * Checks how other_helper::enable_file_log sets up the process-wide logger: where the file goes,
 * whether its lines are plain or enciphered, and that expired logs are cleared on the way. Each
 * call leaves a new logger in g_logger, which the tests own and delete. The tests then read
 * today's file back, named after the module and the fixture's fixed date, and look at its lines.
 */
#include <gtest/gtest.h>

#include <utility>

#include "log_fixture.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/log/log_line.h"
#include "tq_common/other/other.h"
#include "tq_common/path_helper.h"

namespace {

using log_test::LogFixture;

class EnableFileLogTest : public LogFixture {
 protected:
  // g_logger is set to null before the old logger is deleted, so it does not point to a dead
  // object. A test that has already deleted its logger leaves null here, which delete accepts.
  void TearDown() override {
    delete std::exchange(g_logger, nullptr);
    LogFixture::TearDown();
  }
  // Sets up the log of a module vxlauncher.exe in the test's directory and returns the lines
  // of today's file.
  std::vector<std::string> Enable(bool plain_allowed, bool always_encipher) {
    other_helper::enable_file_log(plain_allowed, Path("vxlauncher.exe").c_str(), always_encipher);
    return Lines("lg_log/vxlauncher_log20240115.txt");
  }
};

// Checks the start line in three pieces because the thread id and the field before the text differ
// from build to build or run to run. The time is the fixture's fixed clock.
void expect_start_line(const std::string& plain) {
  EXPECT_TRUE(plain.starts_with("[vxlauncher][ INFO][2024/01/15 08:03:07.042][tid")) << plain;
  EXPECT_NE(plain.find("][other.cpp][other_helper::enable_file_log]["), std::string::npos) << plain;
  EXPECT_TRUE(plain.ends_with("] \xE5\xBC\x80\xE5\xA7\x8B")) << plain;  // 开始 in UTF-8
}

TEST_F(EnableFileLogTest, ATestInstallationLogsPlainLinesFromTheStart) {
  const std::vector<std::string> lines = Enable(true, false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(is_plain_log_line(lines[0]));
  expect_start_line(lines[0]);
  EXPECT_EQ(g_logger->Threshold(), log_level::kAll);
}

TEST_F(EnableFileLogTest, AProductionInstallationOrTheCallerAsksForEncipheredLines) {
  // The three combinations other than plain allowed and not overruled. The pair true, true shows
  // that always_encipher wins over plain_allowed.
  for (const auto& [plain_allowed, always_encipher] : {std::pair{false, false}, {true, true}, {false, true}}) {
    test_support::TempDir dir;
    other_helper::enable_file_log(plain_allowed, dir.wide("vxlauncher.exe").c_str(), always_encipher);
    // Deleted in each round, because the next call puts a new logger in its place.
    delete std::exchange(g_logger, nullptr);
    std::istringstream in(dir.read("lg_log/vxlauncher_log20240115.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // A line that cannot be deciphered with the deployment's key gives no value, so a plain line
    // would fail here.
    const std::optional<std::string> plain = decipher_log_line(line, deployment::kLogKey);
    ASSERT_TRUE(plain.has_value()) << line;
    expect_start_line(*plain);
  }
}

TEST_F(EnableFileLogTest, SetUpClearsTheExpiredLogs) {
  // On 15 January the first file is 14 days old and the second only one, so only the first is past
  // the limit.
  dir_.write("lg_log/vxlauncher_log20240101.txt", "old\n");
  dir_.write("lg_log/vxlauncher_log20240114.txt", "yesterday\n");
  Enable(true, false);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "lg_log/vxlauncher_log20240101.txt"));
  EXPECT_EQ(dir_.read("lg_log/vxlauncher_log20240114.txt"), "yesterday\n");
}

TEST_F(EnableFileLogTest, CallSitesWriteThroughTheProcessLogger) {
  Enable(true, false);
  LOG_WRITE(log_level::kDebug, "terminate_process = %s", "arcadelounge.exe");
  const std::vector<std::string> lines = Lines("lg_log/vxlauncher_log20240115.txt");
  // The start line comes first and the call's own line second.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].ends_with("] terminate_process = arcadelounge.exe")) << lines[1];
}

TEST_F(EnableFileLogTest, WithoutAModulePathTheLogLivesBesideTheExecutable) {
  // A null module path falls back to the directory of the running program, here the test
  // executable.
  EXPECT_EQ(log_directory(nullptr), join_path(get_module_dir(), L"lg_log"));
  EXPECT_EQ(log_directory(Path("vx.exe").c_str()), Path("lg_log"));
}

}  // namespace

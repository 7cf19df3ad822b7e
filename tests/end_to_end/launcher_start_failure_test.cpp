// Starts that fail before any window: the core client, or the update copy, cannot be started.
// The failure is logged and reported with the system's error, and the launcher ends.
#include <filesystem>

#include "launcher_run.h"

namespace end_to_end {
namespace {

TEST_F(LauncherRun, WithoutAnUpdateAMissingCoreClientIsReportedAndNoWindowOpens) {
  EXPECT_EQ(RunLauncher(), 0);

  EXPECT_EQ(LogLinesWith("] launch core exe error").size(), 1u);
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 1u);
  EXPECT_EQ(LogLinesWith("] scene[1002]code[2]").size(), 1u);  // no such file
  EXPECT_TRUE(LogLinesWith("max_dpi = ").empty());               // no window
  EXPECT_TRUE(Starts().empty());
}

TEST_F(LauncherRun, AnUpdateCopyThatCannotBeStartedIsReportedWithItsErrorAndNothingRuns) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  // A folder holds the copy's name: the launcher can neither replace nor start it.
  std::filesystem::create_directories(Install("__update__.exe/in the way"));
  Release({{"bin\\a.txt", "new text"}, {"arcadeloungelauncher.exe", "the renewed launcher"}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);
  const std::vector<std::string> failed = LogLinesWith("] RenameLaunch FAILED[");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("[FATAL]"), std::string::npos) << failed[0];
  // The report carries the error of the failed start.
  const std::string code = failed[0].substr(failed[0].rfind('['));
  EXPECT_EQ(LogLinesWith("] scene[1002]code" + code).size(), 1u) << code;
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 1u);
  EXPECT_TRUE(LogLinesWith("max_dpi = ").empty());  // no window
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(Requests("/files/bin/a.txt"), 0u);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "old");
  EXPECT_TRUE(std::filesystem::exists(Install("__update__.exe/in the way")));
}

}  // namespace
}  // namespace end_to_end

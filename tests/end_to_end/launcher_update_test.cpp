// Updates run by the launcher executable: in its own window, and through the update copy when
// the update replaces the launcher itself.
#include <algorithm>
#include <filesystem>
#include <thread>

#include "launcher_run.h"
#include "support/eventually.h"

namespace end_to_end {
namespace {

using test_support::eventually;

using LauncherUpdate = LauncherRun;

TEST_F(LauncherUpdate, AnUpdateRunsInTheWindowThenStartsTheCoreClient) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");  // installed: a regular update
  dir_.write("inst/bin/a.txt", "old");
  Release({{"bin\\a.txt", "new text"}, {"数据\\b.dat", std::string(100000, 'b')}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_TRUE(file_bytes(Install("数据/b.dat")) == std::string(100000, 'b'));
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[0]), "");
  EXPECT_EQ(LogLinesWith("] max_dpi = ").size(), 1u);  // the window opened
}

TEST_F(LauncherUpdate, AnUpdateOfTheLauncherRunsInItsCopyAndEndsInTheRenewedLauncher) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  const std::string renewed = file_bytes(NEXT_LAUNCHER_EXE);  // this tree's launcher, one build number on
  Release({{"bin\\a.txt", "new text"}, {"arcadeloungelauncher.exe", renewed}, kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);  // the first launcher hands over and ends
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(Install("__update__.exe")); }, kWholeChain));
  EXPECT_TRUE(file_bytes(Install("arcadeloungelauncher.exe")) == renewed);
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  // The first and the renewed launcher ask the version service; the copy takes over the answer.
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 2u);
  EXPECT_EQ(LogLinesWith("] max_dpi = ").size(), 1u);
  EXPECT_EQ(StartsOf("arcadelounge.exe").size(), 1u);
  // The renewed launcher is the one that handed over to the core client.
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[0]).find("\"version\":1849}"), std::string::npos);
  EXPECT_TRUE(eventually([&] { return RunningFromInstall().empty(); }, kWholeChain));  // every program has ended
}

TEST_F(LauncherUpdate, AListWhoseSignatureFailsInstallsNothingAndTheCoreClientStillStarts) {
  if (std::string_view(UPDATE_LIST_KEY).empty()) GTEST_SKIP() << "the build pins no update-list key";
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  Release({{"bin\\a.txt", "new text"}, kFullPackage});
  dir_.write("release/update.xml.sig", "c2lnbmVkIGJ5IHNvbWVib2R5IGVsc2U=\n");

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "old");
  EXPECT_EQ(Requests("/files/bin/a.txt"), 0u);
  EXPECT_GE(LogLinesWith("InitUpdateList signature rejected").size(), 1u);
}

TEST_F(LauncherUpdate, TheStrayTpCleanUpDeletesOnlyExactCopiesOfTheListsTpFiles) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  // TP items name paths below the drive root, "/" here: this test's own folders.
  std::string below_root = std::filesystem::relative(dir_.path(), "/").string();
  std::replace(below_root.begin(), below_root.end(), '/', '\\');
  dir_.write("stray/x.dll", "a TP file");
  dir_.write("victim/private.txt", "the user's own file");
  Release({{"bin\\a.txt", "new text"},
           {below_root + "\\stray\\x.dll", "a TP file", 1},
           {below_root + "\\victim\\private.txt", "what the list claims is there", 1},
           kFullPackage});

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "stray"));
  EXPECT_EQ(file_bytes(dir_.path() / "victim/private.txt"), "the user's own file");
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
}

}  // namespace
}  // namespace end_to_end

// Updates run by the launcher executable: in its own window, and through the update copy when
// the update replaces the launcher itself.
#include <json/writer.h>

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

// A signed list is bound to its release: an older one replayed at the list's address, at any
// of its fetches, installs nothing, and the installation as it is starts.
class ReplayedList : public LauncherUpdate {
 protected:
  void SetUp() override {
    LauncherUpdate::SetUp();
    if (std::string_view(UPDATE_LIST_KEY).empty()) GTEST_SKIP() << "the build pins no update-list key";
    InstallStub("arcadelounge.exe");
    dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
    dir_.write("inst/bin/game.dll", "current");
  }

  // The service answers every fetch of the list from the `nth` on with the previous release's
  // list (1848, its game.dll, served as it was), validly signed.
  std::string ReplayFrom(int nth) const {
    const SignedList old = PublishRelease({{"bin\\game.dll", "previous"}, kFullPackage}, 1848, "files-1848");
    const auto replay = [&](const std::string& body) {
      return R"({"from_request": )" + std::to_string(nth) + R"(, "body": )" + Json::valueToQuotedString(body.c_str()) + "}";
    };
    return R"({"/update.xml": )" + replay(old.xml) + R"(, "/update.xml.sig": )" + replay(old.signature) + "}";
  }

  // Nothing of any release was fetched or installed, and the installed client was started.
  void ExpectTheInstallationStarted() {
    ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
    EXPECT_EQ(file_bytes(Install("bin/game.dll")), "current");
    EXPECT_EQ(Requests("/files/bin/game.dll") + Requests("/files-1848/bin/game.dll"), 0u);
    EXPECT_TRUE(eventually([&] { return RunningFromInstall().empty(); }, kWholeChain));  // every program has ended
  }
};

TEST_F(ReplayedList, AnOlderListAtTheFirstFetchIsRefused) {
  Release({{"bin\\game.dll", "next"}, kFullPackage}, ReplayFrom(1), 1849);

  EXPECT_EQ(RunLauncher(), 0);
  ExpectTheInstallationStarted();
  const std::vector<std::string> refusals = LogLinesWith("InitUpdateList list refused[");
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("[ERROR]"), std::string::npos);
  EXPECT_NE(refusals[0].find("list refused[version 1848, announced 1849]"), std::string::npos) << refusals[0];
}

TEST_F(ReplayedList, AReplayedReplyAndListOlderThanTheInstalledReleaseAreRefused) {
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\nrelease=1849\r\n");
  Release({{"bin\\game.dll", "previous"}, kFullPackage}, "{}", 1848);

  EXPECT_EQ(RunLauncher(), 0);
  ExpectTheInstallationStarted();
  EXPECT_EQ(LogLinesWith("list refused[version 1848, installed 1849]").size(), 1u);
}

TEST_F(ReplayedList, AnOlderListAtTheWindowsFetchStartsTheInstalledClient) {
  Release({{"bin\\game.dll", "next"}, kFullPackage}, ReplayFrom(2), 1849);

  EXPECT_EQ(RunLauncher(), 0);
  ExpectTheInstallationStarted();
  EXPECT_EQ(LogLinesWith("] max_dpi = ").size(), 1u);  // the window opened before the second fetch
  EXPECT_EQ(LogLinesWith("InitUpdateList list refused[").size(), 1u);
}

TEST_F(ReplayedList, AnOlderListAtTheUpdateCopysFetchStartsTheInstalledLauncher) {
  const std::string installed = file_bytes(Install("arcadeloungelauncher.exe"));
  Release({{"bin\\game.dll", "next"}, {"arcadeloungelauncher.exe", file_bytes(NEXT_LAUNCHER_EXE)}, kFullPackage},
          ReplayFrom(2), 1849);

  EXPECT_EQ(RunLauncher(), 0);  // hands over to its copy
  ExpectTheInstallationStarted();
  EXPECT_TRUE(file_bytes(Install("arcadeloungelauncher.exe")) == installed);
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(Install("__update__.exe")); }, kWholeChain));
  // The copy refuses the list it fetches against the release handed over to it, and starts the
  // installed launcher, which refuses it at its first fetch and starts the client.
  EXPECT_EQ(Requests("/update.xml"), 3u);
  EXPECT_EQ(LogLinesWith("list refused[version 1848, announced 1849]").size(), 2u);
}

TEST_F(LauncherUpdate, ACompletedUpdateRemembersTheInstalledRelease) {
  if (std::string_view(UPDATE_LIST_KEY).empty()) GTEST_SKIP() << "the build pins no update-list key";
  InstallStub("arcadelounge.exe");
  dir_.write("inst/bin/a.txt", "old");
  Release({{"bin\\a.txt", "new text"}, kFullPackage}, "{}", 1850);

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  EXPECT_NE(file_bytes(Install("config/config.ini")).find("release=1850"), std::string::npos);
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

// Updates that must come to an end: once an installation has applied a release, whatever its list
// names, later starts do not offer it again, and the launcher hands one release over to its update
// copy at most once, however the list is made.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launcher_window.h"
#include "make_release/zip_writer.h"
#include "support/eventually.h"

namespace end_to_end {
namespace {

using test_support::eventually;

class LauncherConvergence : public LauncherWindow {
 protected:
  // A full package of `entries` ("/" between folders), listed under `name`.
  File Package(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
               int tp = 0) const {
    const std::filesystem::path archive = dir_.path() / name;
    release::ZipWriter zip(archive);
    for (const auto& [entry, bytes] : entries) EXPECT_TRUE(zip.AddBytes(entry, bytes, {})) << entry;
    EXPECT_TRUE(zip.Commit());
    return {name, file_bytes(archive), tp};
  }
  File ProductPackage() const { return Package("product.zip", {{"bin/a.txt", "new text"}}); }

  // The whole chain a start set off has ended (launchers, copies, stand-ins).
  void ExpectTheChainEnded() const {
    EXPECT_TRUE(eventually([&] { return RunningFromInstall().empty(); }, kWholeChain));
  }
  // Windows opened, and version queries: the update copy opens the window of its update, and is
  // the only program of a start that does not ask the version service.
  size_t WindowsOpened() const { return LogLinesWith("] max_dpi = ").size(); }
  size_t VersionQueries() { return Requests("/kd-version/version/upgrade"); }
  std::vector<std::string> Refusals() const { return LogLinesWith("hand-over refused"); }
};

TEST_F(LauncherConvergence, AReleaseOfPackagesOnlyIsInstalledOnceAndNeverOfferedAgain) {
  InstallStub("arcadelounge.exe");
  Release({ProductPackage(), Package("third_party.zip", {{"cef/libcef.so", "tp"}}, 1)});

  EXPECT_EQ(RunLauncher(), 0);  // it hands the packages over to its copy
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  ExpectTheChainEnded();
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_EQ(file_bytes(install_.LocalData() / "vexa_cef/cef/libcef.so"), "tp");
  // The launcher the copy started found nothing to do.
  EXPECT_EQ(WindowsOpened(), 1u);
  EXPECT_EQ(VersionQueries(), 2u);

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 2; }, kWholeChain));
  ExpectTheChainEnded();
  EXPECT_EQ(WindowsOpened(), 1u);
  EXPECT_TRUE(Refusals().empty());
}

// A release whose list names a file its package lacks can never be complete: an installation
// without that file is offered the package, through the update copy, every time.
class NeverComplete : public LauncherConvergence {
 protected:
  void SetUp() override {
    LauncherConvergence::SetUp();
    Release({ProductPackage(), {"bin\\missing.txt", "not in the package"}});
  }
};

TEST_F(NeverComplete, TheReleaseIsHandedOverOnceThenEveryStartRunsTheInstalledClient) {
  InstallStub("arcadelounge.exe");

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }, kWholeChain));
  ExpectTheChainEnded();
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  EXPECT_EQ(WindowsOpened(), 1u);  // one copy
  EXPECT_EQ(VersionQueries(), 2u);
  const std::vector<std::string> refusals = Refusals();
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_NE(refusals[0].find("[ERROR]"), std::string::npos) << refusals[0];
  EXPECT_NE(refusals[0].find("release[1849]"), std::string::npos) << refusals[0];

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 2; }, kWholeChain));
  ExpectTheChainEnded();
  EXPECT_EQ(WindowsOpened(), 1u);
  EXPECT_EQ(Refusals().size(), 2u);
}

TEST_F(NeverComplete, WithoutACoreClientTheRefusalEndsInTheFailureDialog) {
  const pid_t launcher = StartLauncher();
  EXPECT_EQ(WaitForExit(launcher), 0);  // it hands over to its copy
  const std::string dialog = FailureDialog();  // of the launcher the copy started
  ASSERT_FALSE(dialog.empty()) << "no failure dialog";
  EXPECT_EQ(Refusals().size(), 1u);
  EXPECT_EQ(LogLinesWith("] scene[1002]code[2]").size(), 1u);

  Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // the cancel button
  ExpectTheChainEnded();
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(WindowsOpened(), 2u);  // the copy's, and the one of the dialog
  EXPECT_EQ(Refusals().size(), 1u);
}

}  // namespace
}  // namespace end_to_end

// Updates that must come to an end: once an installation has applied a release, whatever its list
// names, later starts do not offer it again.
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
}

}  // namespace
}  // namespace end_to_end

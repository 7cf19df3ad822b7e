// The branding a start applies from the server's skin configuration, seen on the desktops of
// the installation's private folders.
#include <filesystem>

#include "launcher_run.h"
#include "support/eventually.h"

namespace end_to_end {
namespace {

using test_support::eventually;

TEST_F(LauncherRun, AShortcutNameEqualToAnotherApplicationsIdLeavesThatApplicationsEntries) {
  InstallStub("arcadelounge.exe");
  const std::filesystem::path applications = install_.SharedData() / "applications";
  dir_.write("share/applications/firefox-esr.desktop", "the browser's entry");
  dir_.write("desktop/firefox-esr.desktop", "the user's copy of it");
  Serve(R"({"upgrade": {"body": {"retData": {"version": 1848, "metaXml": "", "isUpdate": 0}}},)"
        R"( "skin": {"shortcutName": "firefox-esr"}})");

  EXPECT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  EXPECT_EQ(file_bytes(applications / "firefox-esr.desktop"), "the browser's entry");
  EXPECT_EQ(file_bytes(install_.Desktop() / "firefox-esr.desktop"), "the user's copy of it");
  // The launcher's own entry shows the name under a file name of its own.
  EXPECT_NE(file_bytes(applications / "vexa-launcher-shortcut-firefox-esr.desktop").find("\nName=firefox-esr\n"),
            std::string::npos);
}

}  // namespace
}  // namespace end_to_end

// The failure dialog's feedback button opens the customer-service page in the user's browser:
// the desktop's handler of https addresses, reached through xdg-open as on a person's desktop.
#include <filesystem>

#include "launcher_window.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "tq_common/deployment_settings.h"

namespace end_to_end {
namespace {

TEST_F(LauncherWindow, FeedbackOpensTheCustomerServicePageInTheUsersBrowserAndEnds) {
  // The browser records the address it was asked to open; the user's settings make it the
  // handler of https addresses.
  const std::filesystem::path browser = dir_.path() / "browser";
  dir_.write("browser", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.opened\"\n");
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  dir_.write("home/.local/share/applications/test-browser.desktop",
             "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + browser.string() +
                 " %u\nMimeType=x-scheme-handler/https;\n");
  dir_.write("home/.config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n");
  // No desktop session of this machine's may take the address instead.
  test_support::ScopedEnv env;
  for (const char* name : {"BROWSER", "DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                           "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DBUS_SESSION_BUS_ADDRESS"})
    env.set(name, std::nullopt);
  Serve(R"({"upgrade": {"status": 500, "body": ""}})");  // the failure dialog, without a core client

  const pid_t launcher = StartLauncher();
  const std::string dialog = FailureDialog();
  ASSERT_FALSE(dialog.empty());
  Xdotool({"mousemove", "--window", dialog, "268", "31", "click", "1"});  // the feedback button
  EXPECT_EQ(WaitForExit(launcher), 0);
  EXPECT_TRUE(test_support::eventually(
      [&] { return file_bytes(dir_.path() / "browser.opened") == deployment::kFeedbackUrl; }));
  EXPECT_TRUE(Starts().empty());
}

}  // namespace
}  // namespace end_to_end

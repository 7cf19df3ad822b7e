// The brand's skin as the launcher's windows show it: a skin package the update window cannot
// use, and the brand's logo as the window's icon.
#include <filesystem>
#include <utility>

#include "launcher_window.h"
#include "logo_icon.h"
#include "make_release/zip_writer.h"
#include "support/eventually.h"
#include "window_capture.h"

namespace end_to_end {
namespace {

using test_support::eventually;

TEST_F(LauncherRun, ASkinPackageWithoutAUsableLayoutIsLoggedOnceAndTheLinkedSkinServes) {
  InstallStub("arcadelounge.exe");
  dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
  dir_.write("inst/bin/a.txt", "old");
  const std::filesystem::path other_layout = dir_.path() / "other_layout.zip";
  release::ZipWriter zip(other_layout);
  ASSERT_TRUE(zip.AddBytes("layout/Other.xml", "<Window/>", {}) && zip.Commit());
  struct Case {
    const char* what;
    std::string package;
  };
  int version = 1849;
  for (const Case& c : {Case{"a zip without the window's layout", file_bytes(other_layout)},
                        Case{"no zip at all", "PK but nothing of a zip"}}) {
    // The brand's update package, which the windows take their layouts from.
    Publish("skin/skinex.zip", c.package);
    Release({{"bin\\a.txt", c.what}, kFullPackage}, "{}", version++, R"({"update": "skin/skinex.zip"})");
    const size_t errors = LogLinesWith("] skin config error!!").size();
    const size_t starts = StartsOf("arcadelounge.exe").size();

    EXPECT_EQ(RunLauncher(), 0) << c.what;
    EXPECT_EQ(file_bytes(Install("res/skinex.zip")), c.package) << c.what;
    const std::vector<std::string> lines = LogLinesWith("] skin config error!!");
    ASSERT_EQ(lines.size(), errors + 1) << c.what;
    EXPECT_NE(lines.back().find("[ERROR]"), std::string::npos) << lines.back();
    // The window built from the linked skin ran the update to its end.
    EXPECT_EQ(file_bytes(Install("bin/a.txt")), c.what);
    EXPECT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == starts + 1; })) << c.what;
  }
}

TEST_F(LauncherWindow, TheBrandsLogoIsTheWindowsIconAndWithoutOneThereIsNone) {
  // The brand's install package carries its logo; no window reads that package.
  harness::write_logo_icon(dir_.path() / "logo/logo.ico");
  std::filesystem::create_directories(dir_.path() / "release/skin");
  release::ZipWriter zip(dir_.path() / "release/skin/skinun.zip");
  ASSERT_TRUE(zip.AddFile("logo.ico", dir_.path() / "logo/logo.ico", {}) && zip.Commit());
  struct Case {
    const char* what;
    std::string service;
    std::pair<int, int> icon;
  };
  // A failed update decision without a core client keeps the window open behind the failure dialog.
  for (const Case& c : {Case{"the brand's logo", R"({"upgrade": {"status": 500, "body": ""},
                                                     "skin": {"install": "skin/skinun.zip"}})",
                             {48, 48}},
                        Case{"no brand", R"({"upgrade": {"status": 500, "body": ""}})", {0, 0}}}) {
    Serve(c.service);
    const pid_t launcher = StartLauncher();
    const std::string dialog = FailureDialog();
    ASSERT_FALSE(dialog.empty()) << c.what;
    EXPECT_EQ(std::filesystem::exists(Install("res/logo.ico")), c.icon.first != 0) << c.what;
    EXPECT_EQ(harness::window_icon_size(display_, std::stoul(UpdateWindow())), c.icon) << c.what;

    Xdotool({"mousemove", "--window", dialog, "92", "135", "click", "1"});  // the cancel button
    EXPECT_EQ(WaitForExit(launcher), 0) << c.what;
  }
}

}  // namespace
}  // namespace end_to_end

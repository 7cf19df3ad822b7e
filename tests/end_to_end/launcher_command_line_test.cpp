// What the command line makes of a start: a login token the launcher passes on to the
// installation, and the hand-over payload with which it starts its update copy.
#include <json/value.h>

#include <filesystem>

#include "launcher_run.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "support/eventually.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/payload.h"

namespace end_to_end {
namespace {

using test_support::eventually;

// Where the skin manager asks the service for the brand.
constexpr std::string_view kBrandQuery = "/kd-assist/channelPackageConf/getChannelPackageConf";

TEST_F(LauncherRun, AnAutologinTokenIsStoredForTheInstallationAndTheStartIsOrdinary) {
  InstallStub("arcadelounge.exe");
  EXPECT_EQ(RunLauncher({"-autologin:tok en=1&x"}), 0);

  ASSERT_TRUE(eventually([&] { return StartsOf("arcadelounge.exe").size() == 1; }));
  EXPECT_NE(LaunchPayload(StartsOf("arcadelounge.exe")[0]), "");
  // The branding writes the same file later; the token stays.
  EXPECT_EQ(platform::read_profile_string(platform::wide_path(Install("channelconfig.cfg")), L"channel", L"tq_token",
                                          L"<missing>"),
            L"tok en=1&x");
  EXPECT_TRUE(LogLinesWith("] cmd = ").empty());  // the program's path was not tried as a payload
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 1u);
  EXPECT_EQ(Requests(kBrandQuery), 1u);
}

class UpdateCopy : public LauncherRun {
 protected:
  // An installed client with a release of one file announced.
  void SetUp() override {
    LauncherRun::SetUp();
    dir_.write("inst/config/config.ini", "[Install]\r\nflag=1\r\n");
    dir_.write("inst/bin/a.txt", "old");
    Release({{"bin\\a.txt", "new text"}, kFullPackage});
  }

  // The payload with which the launcher hands that release over to its copy, on the launch page.
  std::string HandOver() const {
    Json::Value payload(Json::objectValue);
    payload["is_gray_update"] = 0;
    payload["release_version"] = 1849;
    payload["update_content"] = "更新说明";
    payload["update_type"] = 3;
    payload["xml_url"] = server_.HttpBase() + "update.xml";
    return wide_to_utf8(encode_payload(payload));
  }
};

TEST_F(UpdateCopy, ASecondCopyEndsAtOnceAndLeavesTheUpdateToTheFirst) {
  // A copy of an earlier hand-over still runs.
  std::filesystem::create_directories(Install("earlier"));
  InstallStub("earlier/__update__.exe");
  ASSERT_NE(StartStub("earlier/__update__.exe"), 0u);

  EXPECT_EQ(WaitForExit(install_.StartUpdateCopy(LAUNCHER_EXE, HandOver())), 0);
  EXPECT_EQ(LogLinesWith("] quit 2").size(), 1u);
  EXPECT_EQ(LogLinesWith("[ERROR]").size(), 1u);
  EXPECT_EQ(Requests("/update.xml"), 0u);  // the update was not begun
  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "old");
  EXPECT_EQ(Starts().size(), 1u);  // only the earlier copy
}

TEST_F(UpdateCopy, TheCopyRunsTheHandedOverUpdateWithoutAskingForTheBrand) {
  InstallStub("arcadeloungelauncher.exe");  // records the launcher the copy starts at its end
  EXPECT_EQ(WaitForExit(install_.StartUpdateCopy(LAUNCHER_EXE, HandOver())), 0);

  EXPECT_EQ(file_bytes(Install("bin/a.txt")), "new text");
  ASSERT_TRUE(eventually([&] { return StartsOf("arcadeloungelauncher.exe").size() == 1; }));
  EXPECT_EQ(Requests("/update.xml"), 1u);
  EXPECT_EQ(Requests("/kd-version/version/upgrade"), 0u);
  EXPECT_EQ(Requests(kBrandQuery), 0u);
}

}  // namespace
}  // namespace end_to_end

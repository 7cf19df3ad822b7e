// Starting the core client and the launcher, with the stand-in client as both programs.
#include <json/json.h>

#include <filesystem>
#include <string>

#include "front_end_fixture.h"
#include "support/eventually.h"
#include "tq_common/clock.h"
#include "vexa_launcher/launcher_constants.h"
#include "vexa_launcher/payload.h"

namespace {

using test_support::eventually;

using HandOffTest = front_end_test::StandInTest;

TEST_F(HandOffTest, TheCoreClientGetsTheLaunchPayloadAsItsOnlyArgument) {
  InstallStub(L"arcadelounge.exe");
  ASSERT_TRUE(front_.LaunchMainExe(false));
  // The launch returns without waiting for the program to write its record, so the test polls for
  // it.
  ASSERT_TRUE(eventually([&] { return Starts().size() == 1; }));

  const Json::Value start = Starts()[0];
  EXPECT_EQ(start["exe"].asString(), "arcadelounge.exe");
  ASSERT_EQ(start["argv"].size(), 1u);
  const std::string argument = start["argv"][0].asString();
  // The prefix is 7 characters long, which is where substr cuts below; a missing prefix stops the
  // test here.
  ASSERT_TRUE(argument.starts_with("--data="));
  // Compared as exact text, so the order of the members, the unquoted version number and the
  // closing newline all count.
  EXPECT_EQ(decode_payload(utf8_to_wide(argument.substr(7))), R"({"base_channel":"arcadelounge","flag":")" +
                                                                  launch_flag(local_now()) +
                                                                  R"(","version":)" +
                                                                  std::to_string(launcher::kBuildNumber) + "}\n");
  // The logged pid must be the one the started program recorded for itself.
  EXPECT_EQ(Logged("CoreWrapper::LaunchMainExe", "pid = " + start["pid"].asString()), 1u);
}

TEST_F(HandOffTest, ARunningCoreClientCountsAsStartedUnlessForced) {
  InstallStub(L"arcadelounge.exe");
  ASSERT_TRUE(front_.LaunchMainExe(false));
  // The next call decides by the running process, so the first client must be visible before it is
  // made.
  ASSERT_TRUE(eventually([&] { return process_helper::process_is_exist(L"arcadelounge.exe"); }));

  // Succeeds without a new start; the forced call then adds one, which makes two records in all.
  EXPECT_TRUE(front_.LaunchMainExe(false));
  EXPECT_TRUE(front_.LaunchMainExe(true));
  ASSERT_TRUE(eventually([&] { return Starts().size() == 2; }));
}

TEST_F(HandOffTest, AMissingProgramIsAFailedStart) {
  EXPECT_FALSE(front_.LaunchMainExe(false));
  EXPECT_FALSE(front_.LaunchSelf());
  // One line for each failed start, and no others at that level.
  EXPECT_EQ(LogLinesWith("[DEBUG]").size(), 2u);
  EXPECT_EQ(Logged("CoreWrapper::LaunchMainExe", "launch core exe error"), 1u);
  EXPECT_EQ(Logged("CoreWrapper::LaunchSelf", "launch self error"), 1u);
}

TEST_F(HandOffTest, TheLauncherStartsAgainWithoutArguments) {
  InstallStub(L"arcadeloungelauncher.exe");
  ASSERT_TRUE(front_.LaunchSelf());
  ASSERT_TRUE(eventually([&] { return Starts().size() == 1; }));
  EXPECT_EQ(Starts()[0]["exe"].asString(), "arcadeloungelauncher.exe");
  EXPECT_EQ(Starts()[0]["argv"].size(), 1u);  // only the program itself
}

TEST_F(HandOffTest, TheHandOverArgumentsCarryTheUpdateDecision) {
  // A second front end with its own state: what it holds after ParseCmd can only have come through
  // the argument string, which also shows that both ends agree on the encoding, non-ASCII text
  // included.
  front_end_test::TestFrontEnd copy(ExeDir());
  front_.xml_url_ = "https://127.0.0.1/list.xml";
  front_.update_content_ = "说明";
  front_.update_type_ = 1;
  copy.ParseCmd(std::vector<std::wstring>{front_.GetUpdateProcessArgs()});
  EXPECT_EQ(copy.launch_state_, kUpdateCopyStart);
  EXPECT_EQ(copy.xml_url_, front_.xml_url_);
  EXPECT_EQ(copy.update_content_, "说明");
  EXPECT_EQ(copy.update_type_, 1);
}

}  // namespace

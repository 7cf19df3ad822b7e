// The front end's command line and channel configuration.
#include <json/value.h>

#include <string>
#include <vector>

#include "front_end_fixture.h"
#include "vexa_launcher/payload.h"

namespace {

using front_end_test::FrontEndTest;

// A complete hand-over, which the tests then spoil one member at a time. The default update_type
// of 3 differs from the 0 that update_type_ holds when nothing was decoded, so a decoded value can
// be told from an untouched one.
Json::Value hand_over(int update_type = 3) {
  Json::Value payload(Json::objectValue);
  payload["xml_url"] = "https://127.0.0.1/update.xml";
  payload["update_content"] = "新版本";
  payload["is_gray_update"] = 1;
  payload["update_type"] = update_type;
  return payload;
}

TEST_F(FrontEndTest, TheUpdateCopyTakesOverThePayloadAsItsFirstArgument) {
  front_.ParseCmd(std::vector<std::wstring>{encode_payload(hand_over())});
  EXPECT_EQ(front_.launch_state_, kUpdateCopyStart);
  EXPECT_EQ(front_.xml_url_, "https://127.0.0.1/update.xml");
  EXPECT_EQ(front_.update_content_, "新版本");
  EXPECT_EQ(front_.is_gray_update_, 1);
  EXPECT_EQ(front_.update_type_, 3);
  EXPECT_EQ(LogLinesWith("[CoreWrapper::ParseCmd]").size(), 3u);  // argc, and both "cmd = " lines
}

TEST_F(FrontEndTest, APayloadWithoutUpdateTypeIsStillAHandOver) {
  Json::Value payload = hand_over();
  payload.removeMember("update_type");
  front_.ParseCmd(std::vector<std::wstring>{encode_payload(payload)});
  EXPECT_EQ(front_.launch_state_, kUpdateCopyStart);
  EXPECT_EQ(front_.update_type_, 0);
}

TEST_F(FrontEndTest, WhatIsNoHandOverIsAnOrdinaryStart) {
  // Both spoiled payloads keep a valid xml_url, so a parser that stored members before checking
  // them all would show up in xml_url_.
  Json::Value mistyped = hand_over();
  mistyped["update_content"] = Json::Value(Json::objectValue);
  Json::Value text_number = hand_over();
  text_number["update_type"] = "3";
  struct Case {
    const char* what;
    std::vector<std::wstring> args;
  };
  const std::wstring exe = ExeDir() + L"/arcadeloungelauncher.exe";
  for (const Case& c : {
           // A payload counts only as element 0: the same text behind the program's path is an
           // ordinary start.
           Case{"no elements", {}},
           Case{"the program alone", {exe}},
           Case{"an unknown argument", {exe, L"foo"}},
           Case{"the payload behind the program", {exe, encode_payload(hand_over())}},
           Case{"a member of another type", {encode_payload(mistyped)}},
           Case{"a number given as text", {encode_payload(text_number)}},
           Case{"no object", {encode_payload(Json::Value(Json::arrayValue))}},
       }) {
    // One front_ parses every case, so the fields must still be untouched after each; a value
    // taken over by one case would also fail those after it.
    front_.ParseCmd(c.args);
    EXPECT_EQ(front_.launch_state_, kOrdinaryStart) << c.what;
    EXPECT_EQ(front_.update_type_, 0) << c.what;
    EXPECT_EQ(front_.xml_url_, "") << c.what;
  }
}

TEST_F(FrontEndTest, AutologinStoresTheTokenAndStartsOrdinarily) {
  const std::wstring exe = ExeDir() + L"/arcadeloungelauncher.exe";
  // The first token holds "=" and a space and must be stored whole. The empty one must replace it
  // in the file, and the "<missing>" default tells a stored empty value from an absent key.
  for (const std::wstring token : {L"tok=en 123", L""}) {
    front_.ParseCmd({encode_payload(hand_over()), L"-autologin:" + token});
    EXPECT_EQ(front_.launch_state_, kOrdinaryStart);  // element 0 is not decoded at all
    EXPECT_EQ(platform::read_profile_string(ChannelConfig(), L"channel", L"tq_token", L"<missing>"), token);
  }
  EXPECT_TRUE(LogLinesWith("cmd = ").empty());
}

TEST_F(FrontEndTest, ChannelIsReadUpTo63CharactersWithItsDefault) {
  // The test has written no configuration yet, so this is the default.
  EXPECT_EQ(front_.GetChannel(), "arcadelounge");
  dir_.write("Games/L/channelconfig.cfg", "[channel]\r\nfrom=" + std::string(70, 'c') + "\r\n");
  // Of the 70 characters written, the first 63 are kept.
  EXPECT_EQ(front_.GetChannel(), std::string(63, 'c'));
  dir_.write("Games/L/channelconfig.cfg", "[channel]\r\nfrom=\r\n");
  // A key that is present but empty gives an empty channel, not the default.
  EXPECT_EQ(front_.GetChannel(), "");
}

TEST_F(FrontEndTest, TrayNameFallsBackToTheShortcutNameThenToTheDefault) {
  struct Case {
    std::string file;
    std::wstring title;
  };
  for (const Case& c : {
           // Unlike the channel, an empty tray name counts as absent: the second case moves on to
           // the shortcut's Foo, the third has no shortcut and ends at Quorra. In the last case
           // both are set and the tray's own name wins.
           Case{"", L"Quorra"},
           Case{"[tray]\r\nname=\r\n[shortcut]\r\nname=Foo\r\n", L"Foo"},
           Case{"[tray]\r\nname=\r\n", L"Quorra"},
           Case{"[tray]\r\nname=星际\r\n[shortcut]\r\nname=Foo\r\n", L"星际"},
       }) {
    dir_.write("Games/L/channelconfig.cfg", c.file);
    EXPECT_EQ(front_.GetTrayName(), c.title) << c.file;
  }
}

}  // namespace

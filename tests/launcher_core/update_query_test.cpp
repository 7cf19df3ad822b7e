// The update query against the local update service.
#include "engine_fixture.h"

namespace {

using engine_test::list_item;
using engine_test::ServiceTest;
using engine_test::update_list;

constexpr std::string_view kUpgradePath = "/kd-version/version/upgrade";
// The content the engine reports when the reply announces no update but its own check of the
// installed files finds something to fetch.
const std::string kLocalCheckText =
    wide_to_utf8(L"检测到本地文件需要升级，系统已自动为您升级， 完成后将重启客户端。");
// The content reported when the list URL comes from the "xml_url" key of the ini and the version
// service is not asked.
const std::string kOverrideText = wide_to_utf8(L"正式服本地测试升级");

// Each test starts with a published list of one file that is not installed, so a query that gets
// as far as the list finds work to do. The number of list requests therefore shows where a query
// stopped: 0 means the version reply or the flag settled it.
class UpdateQueryTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Without a TP directory the filters keep the list as it is.
    Init(false);
    // The "3" is the listed size of "new" and comes back as need_bytes_ in the tests below.
    list_url_ = Publish("list.xml", update_list(std::nullopt, list_item("bin\\new.dll", md5_hex("new"), "3")));
  }

  // The "retData" member of a version reply.
  std::string Data(int version, int is_update, const std::string& content = "notes") const {
    // The content goes into the JSON unescaped, so it must hold no quotes or backslashes.
    return string_format(R"({"version":%d,"metaXml":"%s","isUpdate":%d,"content":"%s"})", version, list_url_.c_str(),
                         is_update, content.c_str());
  }

  // The value of [AutoUpdate] flag that marks this version: the digest of "launcher_" and the
  // version number. Another version gives another digest, which is how a stale mark is told apart.
  std::string Flag() const { return md5_hex(string_format("launcher_%d", kVersion).c_str()); }

  size_t ListRequests() { return Requests("/list.xml"); }

  std::string list_url_;
};

TEST_F(UpdateQueryTest, FirstAttemptWithoutBodyIsFollowedByExactlyOneSecondAttempt) {
  Serve(R"({"faults": {"/kd-version/version/upgrade": {"body": ""}}})");
  const std::string answer = R"({"upgrade": {"body": {"retData": )" + Data(kVersion, 1) + "}}}";
  // The listener swaps the scenario when the first request is recorded, so the second attempt gets
  // a usable reply. It runs for the list request too, where serving the same answer again changes
  // nothing.
  server_.Record().SetListener([&](const update_server::RecordedRequest&) { Serve(answer); });
  EXPECT_EQ(engine_.CheckUpdate(), 3);
  EXPECT_EQ(UpgradeRequests(), 2u);
  EXPECT_EQ(ListRequests(), 1u);
  // The listener holds a reference to the local `answer`, so it must be removed before the test
  // body ends.
  server_.Record().SetListener({});
}

TEST_F(UpdateQueryTest, TwoFailedTransfersGiveFiveWithTheErrorLineAndNoThirdAttempt) {
  Serve(R"({"faults": {"/kd-version/version/upgrade": {"drop_after": 0}}})");
  EXPECT_EQ(engine_.CheckUpdate(), 5);
  EXPECT_EQ(UpgradeRequests(), 2u);
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[5]code[5]desc[]");
  // Two attempts fail, yet only one line is expected: the error is logged for the query, not for
  // each attempt.
  const std::vector<std::string> lines = LogLinesWith("InitUpdate ERROR: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("[ERROR]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("[LauncherCoreWrapper::InitUpdate]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("url[" + server_.HttpBase() + "kd-version/version/upgrade?channel=arcadelounge]header["
                          "reqChannel:3"),
            std::string::npos)
      << lines[0];
}

TEST_F(UpdateQueryTest, ReplyThatIsNotJsonGivesSevenWithTheReplyLogged) {
  // The "%s" shows that the reply is logged as data: used as a format string, it would not come
  // out unchanged.
  Serve(R"({"upgrade": {"body": "<html>busy %s</html>"}})");
  EXPECT_EQ(engine_.CheckUpdate(), 7);
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[7]code[7]desc[]");
  const std::vector<std::string> lines = LogLinesWith("[update] parse data failed: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with("[update] parse data failed: <html>busy %s</html>")) << lines[0];
  // The "InitUpdate: " line belongs to replies that could be parsed.
  EXPECT_TRUE(LogLinesWith("InitUpdate: ").empty());
}

TEST_F(UpdateQueryTest, VersionBelowOursGivesZeroAtOnceAndAnEqualOneGoesOn) {
  struct Case {
    int version;
    int result;
    size_t list_requests;
  };
  for (const Case& c : std::vector<Case>{{kVersion - 1, 0, 0}, {kVersion, 3, 1}, {kVersion + 1, 3, 1}}) {
    // Clearing the record makes the counts below those of one case, not a running total.
    server_.Record().Clear();
    ServeUpgrade(Data(c.version, 1));
    EXPECT_EQ(engine_.CheckUpdate(), c.result) << c.version;
    EXPECT_EQ(ListRequests(), c.list_requests) << c.version;
  }
  // All three replies are logged, including the older version that ends the query with 0.
  EXPECT_EQ(LogLinesWith("] InitUpdate: {\"retData\"").size(), 3u);
}

TEST_F(UpdateQueryTest, AnnouncedUpdateIsRegularOnceTheInstallationIsFlagged) {
  struct Case {
    std::optional<std::wstring> install_flag;
    int result;
  };
  const std::string notes = wide_to_utf8(L"新版本说明");
  ServeUpgrade(Data(kVersion, 1, notes));
  // The order matters, as the ini keeps its values between rounds: the case without a flag must
  // come before the first one that writes it. Only "1" turns the result from 3 into 1.
  for (const Case& c : std::vector<Case>{{std::nullopt, 3}, {L"0", 3}, {L"1", 1}}) {
    if (c.install_flag) SetIni(L"Install", L"flag", *c.install_flag);
    // Written anew in each round, because the query before it deleted the whole section.
    SetIni(L"hot_update", L"bin\\new.dll", utf8_to_wide(md5_hex("hot")));
    EXPECT_EQ(engine_.CheckUpdate(), c.result);
    EXPECT_EQ(Ini(L"hot_update", L"bin\\new.dll"), L"<missing>");  // the section is gone
    EXPECT_EQ(engine_.GetUpdateContent(), notes);
    EXPECT_EQ(engine_.xml_url_, list_url_);
    EXPECT_EQ(engine_.need_bytes_, 3);
  }
}

TEST_F(UpdateQueryTest, MarkedVersionSkipsTheLocalCheckInAnyLetterCase) {
  ServeUpgrade(Data(kVersion, 0));
  // The digest as computed, all in lower case, and with only its first 16 characters lowered.
  for (const std::string& flag : {Flag(), to_lower(Flag()), to_lower(Flag().substr(0, 16)) + Flag().substr(16)}) {
    SetIni(L"AutoUpdate", L"flag", utf8_to_wide(flag));
    EXPECT_EQ(engine_.CheckUpdate(), 0) << flag;
    EXPECT_EQ(engine_.GetUpdateContent(), "");
  }
  EXPECT_EQ(ListRequests(), 0u);

  SetIni(L"AutoUpdate", L"flag", L"");
  // A local check must keep the hot update records, unlike an announced update, which deletes
  // them.
  SetIni(L"hot_update", L"other.dll", L"ABC");
  EXPECT_EQ(engine_.CheckUpdate(), 3);
  EXPECT_EQ(ListRequests(), 1u);
  EXPECT_EQ(engine_.GetUpdateContent(), kLocalCheckText);
  EXPECT_EQ(Ini(L"hot_update", L"other.dll"), L"ABC");
}

TEST_F(UpdateQueryTest, StaleFlagIsRewrittenInATestEnvironmentAndLeadsToTheLocalCheckInProduction) {
  ServeUpgrade(Data(kVersion, 0));
  // The mark of a different version: production leaves it in place and checks the files, a test
  // environment replaces it and returns 0.
  const std::wstring stale = utf8_to_wide(md5_hex("launcher_1847"));
  SetIni(L"AutoUpdate", L"flag", stale);
  EXPECT_EQ(engine_.CheckUpdate(), 3);
  EXPECT_EQ(ListRequests(), 1u);
  EXPECT_EQ(Ini(L"AutoUpdate", L"flag"), stale);

  TestEnvironment();
  EXPECT_EQ(engine_.CheckUpdate(), 0);
  // The count runs over both queries, so still 1 means that the second one fetched no list.
  EXPECT_EQ(ListRequests(), 1u);
  EXPECT_EQ(Ini(L"AutoUpdate", L"flag"), utf8_to_wide(Flag()));
}

TEST_F(UpdateQueryTest, ConfiguredListUrlSkipsTheVersionServiceAndDeletesTheHotUpdates) {
  struct Case {
    std::wstring install_flag;
    int result;
  };
  for (const Case& c : std::vector<Case>{{L"0", 3}, {L"1", 1}}) {
    SetIni(L"Install", L"flag", c.install_flag);
    SetIni(L"General", L"xml_url", utf8_to_wide(list_url_));
    SetIni(L"hot_update", L"bin\\new.dll", utf8_to_wide(md5_hex("hot")));
    EXPECT_EQ(engine_.CheckUpdate(), c.result);
    EXPECT_EQ(engine_.xml_url_, list_url_);
    EXPECT_EQ(engine_.GetUpdateContent(), kOverrideText);
    EXPECT_EQ(Ini(L"hot_update", L"bin\\new.dll"), L"<missing>");
  }
  EXPECT_EQ(UpgradeRequests(), 0u);
  EXPECT_EQ(ListRequests(), 2u);
}

TEST_F(UpdateQueryTest, ResultZeroKeepsTheEarlierErrorDescription) {
  ServeUpgrade(R"({"version":1848,"metaXml":"","isUpdate":1})");
  engine_.SetErrorDesc(7, 7, "");
  // InitUpdate alone leaves the earlier description in place, while CheckUpdate, called next, ends
  // with it empty.
  EXPECT_EQ(engine_.InitUpdate(), 0);
  EXPECT_EQ(engine_.GetErrorDesc(), "scene[7]code[7]desc[]");
  EXPECT_EQ(engine_.CheckUpdate(), 0);
  EXPECT_EQ(engine_.GetErrorDesc(), "");
}

TEST_F(UpdateQueryTest, RequestCarriesChannelAndSignedBlockAndGoesToTheConfiguredHostIndex) {
  const std::string base = server_.HttpBase();
  // Each host has its own path prefix, so the recorded path tells which was chosen. Indexes count
  // from zero: "retry_times":1 below leads to h1.
  ServiceConfig::Get().SetApiHostsForTest({base + "h0/", base + "h1/", base + "h2/"});
  ASSERT_TRUE(engine_.InitSettings(
      R"({"version":1848,"product_id":3,"product_type":"0","base_channel":"a%20b","retry_times":1})", ExeDir()));
  ServeUpgrade(Data(kVersion, 0));
  EXPECT_TRUE(engine_.GetVersionHeader().ends_with("\r\nversion:1848\r\nplatform:3\r\n"));
  // The result is ignored, as only the request that was sent matters here.
  engine_.CheckUpdate();
  const auto requests = server_.Record().ForPath("/h1/kd-version/version/upgrade");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].problem, "");  // the signed block passes the service's check
  EXPECT_EQ(requests[0].query, "channel=a%20b");  // as configured, not escaped again
  EXPECT_EQ(requests[0].Header("version"), "1848");
  EXPECT_EQ(requests[0].Header("platform"), "3");
}

TEST_F(UpdateQueryTest, ReplyMembersOfAnotherTypeReadAsMissing) {
  struct Case {
    std::string data;
    int result;
    size_t list_requests;
  };
  const std::string url = list_url_;
  // The first three cases lack a usable version or list URL and end with 0 before the list is
  // fetched. The fourth must stay last, because the check after the loop reads the content it
  // leaves.
  for (const Case& c : std::vector<Case>{
           {R"({"version":"1848","metaXml":")" + url + R"(","isUpdate":1})", 0, 0},
           {R"([1848, ")" + url + R"("])", 0, 0},
           {R"({"version":1848,"metaXml":7,"isUpdate":1})", 0, 0},
           // An "isUpdate" of text announces nothing: the local files are checked.
           {R"({"version":1848,"metaXml":")" + url + R"(","isUpdate":"1","content":"x"})", 3, 1},
       }) {
    server_.Record().Clear();
    ServeUpgrade(c.data);
    EXPECT_EQ(engine_.CheckUpdate(), c.result) << c.data;
    EXPECT_EQ(ListRequests(), c.list_requests) << c.data;
  }
  // The reply's own "x" is not shown: the local check puts its text in place of it.
  EXPECT_EQ(engine_.GetUpdateContent(), kLocalCheckText);
}

}  // namespace

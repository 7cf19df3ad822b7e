/*
 * Checks the log lines EventLog writes for requests to known service URLs and for their answers.
 * ServiceConfig supplies the URLs, EventLog::Init builds its tables from them, and CurlReqEvent
 * and CurlRspEvent look a URL up and write through g_logger. A test that changes the configuration
 * must therefore call Init again before the new URLs are known. The tests read the log file back
 * and compare whole messages, so a missing or extra line fails as well. The last test checks the
 * table of result codes directly.
 */
#include "tq_common/log/event_log.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "log_fixture.h"
#include "platform/code_page.h"
#include "tq_common/codec_helper.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/curl/http_helper.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/log/event_log_tables.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/other/other.h"
#include "tq_common/service_config.h"

namespace {

using Api = ServiceConfig::DefenseApi;
using log_test::LogFixture;

// What the HTTP client's plain GET reports in place of the answer.
constexpr const char* kGetAnswer = "Get接口不输出具体内容,根据curl的返回值判断是否正常";

// The process-wide event log over the process-wide configuration, loaded from the test's
// directory, writing through a logger of the test's own.
class EventLogTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    LoadConfig(std::nullopt);
    // Comes after loading the configuration, because the tables take their URLs from it.
    EventLog::Get().Init();
    // Lets every level through, so no line is missing because of the threshold.
    logger_.SetLevelByName(L"all");
    saved_logger_ = std::exchange(g_logger, &logger_);
  }
  void TearDown() override {
    // Done first, since logger_ is a member and g_logger must not point to it once the test object
    // is gone.
    g_logger = saved_logger_;
    // Leave configuration and tables as a production start without files has them.
    test_support::TempDir empty;
    // The directory is empty, so no client.ini left by a test takes part. Init follows so that the
    // tables match these URLs again.
    ServiceConfig::Get().Load("0", empty.wide("vxlauncher.exe").c_str());
    EventLog::Get().Init();
    LogFixture::TearDown();
  }

  // Without a value no client.ini is written, and loading works from what the test's directory
  // already holds.
  void LoadConfig(const std::optional<std::string>& client_ini) {
    if (client_ini) dir_.write("client.ini", *client_ini);
    ServiceConfig::Get().Load("0", Path("vxlauncher.exe").c_str());
  }

  static std::string Url(Api api) { return ServiceConfig::Get().GetDefenseUrl(api); }

  // The messages of the lines written so far: each line without its header.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& line : Lines("vxlauncher_log20240115.txt")) {
      size_t at = 0;
      // The header has seven bracketed fields, from the module name to the one after the function,
      // so the seventh closing bracket ends it. Brackets in the message itself are not reached.
      for (int field = 0; field < 7 && at != line.npos; ++field) at = line.find(']', at + 1);
      // Skips the bracket and the blank after it. A line with fewer than seven fields is kept
      // whole, so that it shows up in the comparison.
      messages.push_back(at == line.npos ? line : line.substr(at + 2));
    }
    return messages;
  }

  // Path needs the fixture's directory, which is ready here because the base class is constructed
  // before the members.
  FileLogger logger_{L"vxlauncher", Path("vxlauncher_log"), Path("vxlauncher.exe")};
  FileLogger* saved_logger_ = nullptr;
};

TEST_F(EventLogTest, RequestLinesNameTheEndpointAndWhatTheBodyReports) {
  const std::string deep(5000, '[');  // too deeply nested for the JSON reader: no extra text
  // A result code found in the table puts its text before the body, as 217 does, while an unknown
  // one such as 9999 adds nothing. JSON without the member counts as code 0, which reads as
  // success, but a body that is no JSON gets no text. Login steps read result_ext instead. Timings
  // join the step's name and the time, and an unnamed step shows its number. Other endpoints
  // ignore the codes, as getOrderData does with 217. The two heartbeats share a name but have
  // different URLs and descriptions.
  const struct {
    Api api;
    std::string body;
    std::string message;
  } cases[] = {
      {Api::kNotifyLoginResult, R"({"login_result":217})",
       R"([请求接口(notifyLoginResult):(上报登陆结果)] 账号密码错误，参数:{"login_result":217})"},
      {Api::kNotifyLoginResult, R"({"login_result":9999})",
       R"([请求接口(notifyLoginResult):(上报登陆结果)] 参数:{"login_result":9999})"},
      {Api::kNotifyLoginResult, R"({"other":1})",
       R"([请求接口(notifyLoginResult):(上报登陆结果)] 成功，参数:{"other":1})"},
      {Api::kNotifyLoginResult, "login_result=217",
       "[请求接口(notifyLoginResult):(上报登陆结果)] 参数:login_result=217"},
      {Api::kNotifyLoginResult, deep, "[请求接口(notifyLoginResult):(上报登陆结果)] 参数:" + deep},
      {Api::kNotifyLoginStep, R"({"result_ext":403})",
       R"([请求接口(notifyLoginStep):(上报神策登陆步骤)] STEAM检测到VAC封禁，参数:{"result_ext":403})"},
      {Api::kReportLoginTime, R"({"step":1003,"time":250})",
       R"([请求接口(reportLoginTime):(上报耗时)] 防御模块数据解析耗时:250，参数:{"step":1003,"time":250})"},
      {Api::kReportLoginTime, R"({"step":7,"time":250})",
       R"([请求接口(reportLoginTime):(上报耗时)] 7耗时:250，参数:{"step":7,"time":250})"},
      {Api::kReportLoginTime, "", "[请求接口(reportLoginTime):(上报耗时)] 参数:"},
      {Api::kGetOrderData, R"({"login_result":217})",
       R"([请求接口(getOrderData):(获取订单数据)] 参数:{"login_result":217})"},
      {Api::kHeartBeat, "", "[请求接口(heartBeat):()] 参数:"},
      {Api::kSessionHeartBeat, "", "[请求接口(heartBeat):(防御模块心跳)] 参数:"},
      {Api::kCloseSession, "{}", "[请求接口(closeSession):(关闭回话ID)] 参数:{}"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    // The null key means the body is logged as it was passed.
    EventLog::Get().CurlReqEvent(Url(c.api), c.body, nullptr);
    expected.push_back(c.message);
  }
  // One comparison of the whole list also checks the order and that each request wrote exactly one
  // line.
  EXPECT_EQ(Messages(), expected);
}

TEST_F(EventLogTest, LinesAreInfoLinesOfTheEventLogsEntryPoints) {
  EventLog::Get().CurlReqEvent(Url(Api::kComplaint), "", nullptr);
  EventLog::Get().CurlRspEvent(Url(Api::kComplaint), kGetAnswer, nullptr, 0);
  const std::vector<std::string> lines = Lines("vxlauncher_log20240115.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("[vxlauncher][ INFO][")) << lines[0];
  // The line must name EventLog's own entry point as its place, whichever code reported the
  // request.
  EXPECT_NE(lines[0].find("][event_log.cpp][EventLog::CurlReqEvent]["), std::string::npos) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("[vxlauncher][ INFO][")) << lines[1];
  EXPECT_NE(lines[1].find("][event_log.cpp][EventLog::CurlRspEvent]["), std::string::npos) << lines[1];
}

TEST_F(EventLogTest, AnswerLinesCarryTheResponseOnlyWhenTheTransferFailed) {
  // Curl code 0 is success and leaves the content out; 28 is curl's timeout and adds it.
  EventLog::Get().CurlRspEvent(Url(Api::kNotifyLoginResult), kGetAnswer, nullptr, 0);
  EventLog::Get().CurlRspEvent(Url(Api::kNotifyLoginResult), kGetAnswer, nullptr, 28);
  // An endpoint without a description gets no answer line, although its request line is written
  // with empty brackets.
  EventLog::Get().CurlRspEvent(Url(Api::kHeartBeat), kGetAnswer, nullptr, 28);  // no description
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "[接口响应(notifyLoginResult):(上报登陆结果)]curl错误码:0",
                "[接口响应(notifyLoginResult):(上报登陆结果)]curl错误码:28，内容: " + std::string(kGetAnswer),
            }));
}

TEST_F(EventLogTest, ThePlainGetReportsItsRequestAndAnswerInUtf8WhateverTheCodePage) {
  platform::set_ansi_code_page("CP936");
  // Curl fails with code 7, could not connect, without leaving the machine. Init has to follow, or
  // the tables would not know URLs on this host and nothing would be logged.
  ServiceConfig::Get().SetApiHostsForTest({"http://127.0.0.1:1/"});  // nothing listens there
  EventLog::Get().Init();
  ASSERT_TRUE(http_helper::global_init());
  // A marker to show that http_get leaves the caller's string alone.
  std::string response = "kept";
  // The call gives 0 even though nothing answers; the curl code appears only in the log line.
  EXPECT_EQ(http_helper::http_get(Url(Api::kNotifyLoginResult), response, 5), 0);
  ServiceConfig::Get().SetApiHostsForTest({});
  platform::set_ansi_code_page("");
  EXPECT_EQ(response, "kept");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "[请求接口(notifyLoginResult):(上报登陆结果)] 参数:",
                            "[接口响应(notifyLoginResult):(上报登陆结果)]curl错误码:7，内容: " + std::string(kGetAnswer),
                        }));
}

TEST_F(EventLogTest, UnknownUrlsWriteNothing) {
  const ServiceConfig& config = ServiceConfig::Get();
  const std::string known = Url(Api::kNotifyLoginResult);
  // A URL must match as a whole. A query, a slash more, a character less, another host with the
  // same path and the bare endpoint name are all unknown, and so are the configuration's URLs for
  // upgrades, reports and channel packages.
  for (const std::string& url :
       {config.GetUpgradeUrl(0), config.GetReportUrl(), config.GetChannelPackageConfUrl(), known + "?order=1",
        known + "/", known.substr(0, known.size() - 1),
        std::string("https://elsewhere.invalid/sgame/defense/notifyLoginResult"),
        std::string("notifyLoginResult"), std::string()}) {
    // Both entry points get input that would write a line for a known URL: a named result code and
    // a failed transfer.
    EventLog::Get().CurlReqEvent(url, R"({"login_result":217})", nullptr);
    EventLog::Get().CurlRspEvent(url, kGetAnswer, nullptr, 28);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(EventLogTest, AKeyDeciphersTheBodyAndAnyAnswerThatIsNoJson) {
  const char* key = "k3y";
  const std::string body = R"({"login_result":219})";
  // The body is deciphered before it is read as JSON, so code 219 gets its text and the line shows
  // the plain body.
  EventLog::Get().CurlReqEvent(Url(Api::kNotifyLoginResult), rc4_hex_encrypt(body, key), key);
  EventLog::Get().CurlReqEvent(Url(Api::kNotifyLoginResult), rc4_hex_encrypt(body, key), "");
  // The hex text is no JSON and is therefore deciphered with the key.
  EventLog::Get().CurlRspEvent(Url(Api::kReportAny), rc4_hex_encrypt("denied", key), key, 22);
  // An answer that is JSON already is logged as it came, even though a key is given.
  EventLog::Get().CurlRspEvent(Url(Api::kReportAny), R"({"code":1})", key, 22);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "[请求接口(notifyLoginResult):(上报登陆结果)] WEGAME账号已经被回收，参数:" + body,
                            "[请求接口(notifyLoginResult):(上报登陆结果)] 参数:" + rc4_hex_encrypt(body, key),
                            "[接口响应(reportAny):(任意数据上报)]curl错误码:22，内容: denied",
                            R"([接口响应(reportAny):(任意数据上报)]curl错误码:22，内容: {"code":1})",
                        }));
}

TEST_F(EventLogTest, TheKnownUrlsAreOnTheLoadedEnvironmentsApiHost) {
  // Taken before the configuration is loaded again, because Url always answers for the current
  // one.
  const std::string production = Url(Api::kNotifyLoginResult);
  LoadConfig("[General]\nLaunchMode=2\n");
  // Rebuilds the tables for the test host, after which the production URL is unknown and writes
  // nothing.
  EventLog::Get().Init();
  const std::string test = Url(Api::kNotifyLoginResult);
  // Makes sure the environment did change; otherwise the two URLs would be the same and the
  // comparison below would prove nothing.
  ASSERT_EQ(test, std::string(deployment::kTestApiHost) + "sgame/defense/notifyLoginResult");
  EventLog::Get().CurlReqEvent(production, "", nullptr);
  EventLog::Get().CurlReqEvent(test, "", nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"[请求接口(notifyLoginResult):(上报登陆结果)] 参数:"});
}

TEST_F(EventLogTest, TablesKeptInAChineseAnsiCodePageStillReadRight) {
  platform::set_ansi_code_page("CP936");
  // Builds the tables again while CP936 is in force, and the messages must still come out in
  // UTF-8.
  EventLog::Get().Init();
  EventLog::Get().CurlReqEvent(Url(Api::kReportLoginTime), R"({"step":1006,"time":9})", nullptr);
  EventLog::Get().CurlRspEvent(Url(Api::kNotifyStatus), "x", nullptr, 7);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                R"([请求接口(reportLoginTime):(上报耗时)] 等待登录结果耗时:9，参数:{"step":1006,"time":9})",
                "[接口响应(notifyStatus):(账号回收)]curl错误码:7，内容: x",
            }));
}

TEST_F(EventLogTest, SettingUpTheFileLogFillsTheTables) {
  LoadConfig("[General]\nLaunchMode=1\n");  // no Init: the tables still know the production URLs
  test_support::TempDir install;
  // Puts its own logger in g_logger and has to fill the tables as well, or the request below would
  // not be recognised.
  other_helper::enable_file_log(true, install.wide("vxlauncher.exe").c_str(), false);
  EventLog::Get().CurlReqEvent(Url(Api::kExchangeAccount), "", nullptr);
  // Puts the test's logger back and deletes the one enable_file_log made, before its file is read.
  delete std::exchange(g_logger, &logger_);
  const std::string log = install.read("lg_log/vxlauncher_log20240115.txt");
  // Only the end is compared, because the start line stands before it.
  EXPECT_TRUE(log.ends_with("] [请求接口(exchangeAccount):(密码错误重试)] 参数:\n")) << log;
}

TEST_F(EventLogTest, ResultCodesAreTheWholeSetWithTheirTellingNames) {
  std::set<int> expected_codes{-1, 3000, 3001, 3003};
  // The ranges hold 98 codes, and the four single ones above make 102. The gaps matter too: 103
  // and 407 are not in the set.
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{
           {0, 18}, {100, 102}, {104, 116}, {200, 241}, {400, 406}, {408, 412}, {1001, 1005}, {2000, 2003}})
    for (int code = first; code <= last; ++code) expected_codes.insert(code);
  ASSERT_EQ(expected_codes.size(), 102u);

  std::map<int, std::wstring> names;
  std::set<std::wstring> texts;
  for (const event_log_tables::CodeRow& row : event_log_tables::result_rows()) {
    // emplace reports false for a key that is already there, so a repeated code fails here and is
    // not silently dropped.
    EXPECT_TRUE(names.emplace(row.code, row.name).second) << "code twice: " << row.code;
    EXPECT_FALSE(row.name.empty()) << row.code;
    // Two codes with the same text could not be told apart in the log.
    EXPECT_TRUE(texts.emplace(row.name).second) << "text twice, code " << row.code;
  }
  std::set<int> codes;
  for (const auto& entry : names) codes.insert(entry.first);
  // Comparing whole sets finds both a code that is missing and one that is not expected.
  EXPECT_EQ(codes, expected_codes);

  const std::map<int, std::wstring> telling{
      {-1, L"初始化状态"},
      {0, L"成功"},
      {1, L"服务器数据错误"},
      {2, L"版本号被禁用"},
      {17, L"获取会话ID失败"},
      {18, L"不允许在虚拟机运行"},
      {116, L"用户手动中断上号流程"},
      {217, L"账号密码错误"},
      {219, L"WEGAME账号已经被回收"},
      {403, L"STEAM检测到VAC封禁"},
      {1001, L"KD接口返回参数错误"},
      {1005, L"KD设备封禁"},
      {2000, L"初始化线程忙碌"},
      {3000, L"致命错误"},
      {3003, L"重复点击"},
  };
  // A missing code would give an empty text here and fail. The entry that the lookup then adds
  // does no harm, as the codes were compared before.
  for (const auto& [code, name] : telling) EXPECT_EQ(names[code], name) << code;
}

}  // namespace

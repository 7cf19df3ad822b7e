// The local update service's own behaviour: its checks, its answers and its fault switches,
// over loopback with cpp-httplib's client and the launcher's HTTP client.
#include "update_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "tq_common/codec_helper.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/curl/http_helper.h"
#include "tq_common/curl/trusted_roots.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

namespace {

using update_server::RecordedRequest;
using update_server::ServerConfig;
using update_server::SignedHeaderCheck;
using update_server::UpdateServer;

constexpr std::int64_t kNow = 1'700'000'000'000;
constexpr std::int64_t kFiveMinutes = 5 * 60 * 1000;

// The block the launcher's service configuration builds for `type` at kNow.
std::string launcher_block(std::string_view type) {
  ServiceConfig config;
  config.SetClock([] { return kNow; });
  return config.BuildHeader(type);
}

httplib::Headers headers_of(std::string_view block) {
  httplib::Headers headers;
  for (size_t start = 0; start < block.size();) {
    const size_t end = std::min(block.find("\r\n", start), block.size());
    const std::string_view line = block.substr(start, end - start);
    const size_t colon = line.find(':');
    headers.emplace(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
    start = end + 2;
  }
  return headers;
}

RecordedRequest request_with(const httplib::Headers& headers) {
  RecordedRequest request;
  request.headers.assign(headers.begin(), headers.end());
  return request;
}

std::string sign_for(std::int64_t time_stamp) {
  return to_lower(md5_hex(("3" + std::string(deployment::kSignSalt) + std::to_string(time_stamp)).c_str()));
}

TEST(SignedHeaderCheckTest, AcceptsTheBlockOfEveryProductTypeTheLauncherBuilds) {
  const SignedHeaderCheck check{std::string(deployment::kSignSalt)};
  for (const char* type : {"0", "1", "2", "3", "4", "10"})
    EXPECT_EQ(check.Problem(request_with(headers_of(launcher_block(type))), kNow), "") << type;
  // Five minutes either way is still in time.
  const RecordedRequest request = request_with(headers_of(launcher_block("0")));
  EXPECT_EQ(check.Problem(request, kNow + kFiveMinutes), "");
  EXPECT_EQ(check.Problem(request, kNow - kFiveMinutes), "");
}

TEST(SignedHeaderCheckTest, RefusesEveryFaultOfTheBlock) {
  const SignedHeaderCheck check{std::string(deployment::kSignSalt)};
  const httplib::Headers good = headers_of(launcher_block("0"));
  struct Case {
    std::string name;
    std::string value;  // empty: the line is left out
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"reqChannel", "", "reqChannel missing"},
      {"sign", "", "sign missing"},
      {"timeStamp", "", "timeStamp missing"},
      {"reqChannel", "2", "reqChannel is not 3"},
      {"busiType", "js_cbgutwcp00nirbolx", "appId and busiType of no known product"},  // the brand's
      {"appId", "someone", "appId and busiType of no known product"},
      {"timeStamp", "17e11", "timeStamp is not a number"},
      {"sign", to_upper(sign_for(kNow)), "sign does not match"},
      {"sign", to_lower(md5_hex(("3" + std::string(32, 'x') + std::to_string(kNow)).c_str())), "sign does not match"},
  };
  for (const Case& c : cases) {
    httplib::Headers headers = good;
    headers.erase(c.name);
    if (!c.value.empty()) headers.emplace(c.name, c.value);
    EXPECT_EQ(check.Problem(request_with(headers), kNow), c.problem) << c.name << ":" << c.value;
  }
  const RecordedRequest in_time = request_with(good);
  EXPECT_EQ(check.Problem(in_time, kNow + kFiveMinutes + 1), "timeStamp out of range");
  EXPECT_EQ(check.Problem(in_time, kNow - kFiveMinutes - 1), "timeStamp out of range");
}

class UpdateServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(http_helper::global_init()); }

  void SetUp() override {
    dir_.write("release/product.zip", "0123456789");
    dir_.write("secret.txt", "outside the release directory");
    server_.SetClock([] { return kNow; });
    Serve("{}");
    ASSERT_TRUE(server_.Start());
  }

  void Serve(const std::string& json) {
    std::string error;
    std::optional<ServerConfig> config = ServerConfig::Parse(json, dir_.path(), error);
    ASSERT_TRUE(config) << error;
    server_.SetConfig(std::move(*config));
  }

  httplib::Client Client() const { return httplib::Client("127.0.0.1", server_.HttpPort()); }

  test_support::TempDir dir_;
  UpdateServer server_;
};

TEST_F(UpdateServerTest, ApiEndpointsAnswerOnlyASignedBlockAndRecordRefusals) {
  Serve(R"({"upgrade": {"body": {"retData": {"version": 1849}}}})");
  httplib::Client client = Client();
  const httplib::Headers good = headers_of(launcher_block("0"));
  const auto upgraded = client.Get("/kd-version/version/upgrade?channel=arcadelounge", good);
  ASSERT_TRUE(upgraded);
  EXPECT_EQ(upgraded->status, 200);
  EXPECT_EQ(upgraded->body, R"({"retData":{"version":1849}})");
  // Any base path reaches the endpoints; the netbar one too.
  const auto unsigned_call = client.Get("/test1/netbar-api/version/upgrade");
  ASSERT_TRUE(unsigned_call);
  EXPECT_EQ(unsigned_call->status, 401);
  const auto skin = client.Get("/kd-assist/channelPackageConf/getChannelPackageConf?packageName=x", good);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->status, 200);
  EXPECT_NE(skin->body.find(R"("updateBagPath":"")"), std::string::npos);

  const std::vector<RecordedRequest> record = server_.Record().All();
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0].query, "channel=arcadelounge");
  EXPECT_EQ(record[0].Header("appId"), "ceWfZpzbhg_thnYD96E");
  EXPECT_EQ(record[0].problem, "");
  EXPECT_EQ(record[1].path, "/test1/netbar-api/version/upgrade");
  EXPECT_EQ(record[1].status, 401);
  EXPECT_EQ(record[1].problem, "reqChannel missing");
  EXPECT_EQ(record[2].problem, "");
}

TEST_F(UpdateServerTest, StaleTimeStampIsRefused) {
  server_.SetClock([] { return kNow + kFiveMinutes + 1; });
  const auto reply = Client().Get("/kd-version/version/upgrade", headers_of(launcher_block("0")));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 401);
  EXPECT_EQ(server_.Record().All().back().problem, "timeStamp out of range");
}

TEST_F(UpdateServerTest, ReportsArePassedWithTheirCheckValueAndDecoded) {
  const std::string payload = "\xfb\xff payload";  // Base64 with "+" and "/"
  const std::string data = base64_encode(payload, false);
  const std::string ext = std::to_string(crc32_text((payload + std::string(deployment::kReportKey)).c_str()));
  const std::string good = "/log.gif?project=vexa&data=" + http_helper::url_escape(data) + "&ext=" + ext;
  std::string body;
  EXPECT_GT(http_helper::http_get(server_.HttpBase() + good.substr(1), body, 5), 0);
  EXPECT_EQ(body.substr(0, 6), "GIF89a");
  EXPECT_EQ(server_.Record().All().back().payload, payload);

  struct Case {
    std::string query;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"project=vexa&data=" + http_helper::url_escape(data) + "&ext=" + std::to_string(std::stoul(ext) ^ 1u),
       "ext does not match"},
      {"project=vexa&data=" + data + "&ext=" + ext, "data is not one-line Base64"},  // "+" unescaped
      {"project=other&data=" + http_helper::url_escape(data) + "&ext=" + ext, "project is not vexa"},
      {"project=vexa&data=" + http_helper::url_escape(data), "ext is not a number"},
  };
  for (const Case& c : cases) {
    const auto reply = Client().Get("/log.gif?" + c.query);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << c.query;
    EXPECT_EQ(server_.Record().All().back().problem, c.problem) << c.query;
  }
}

TEST_F(UpdateServerTest, ReleaseFilesAnswerHeadAndRangeAndNothingOutsideTheDirectory) {
  httplib::Client client = Client();
  const auto head = client.Head("/product.zip");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Length"), "10");
  EXPECT_EQ(head->body, "");
  const auto rest = client.Get("/product.zip", {{"Range", "bytes=4-"}});
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, "456789");
  EXPECT_EQ(rest->get_header_value("Content-Range"), "bytes 4-9/10");
  for (const char* path : {"/missing.zip", "/../secret.txt", "/%2E%2E/secret.txt", "/"}) {
    const auto refused = client.Get(path);
    ASSERT_TRUE(refused) << path;
    EXPECT_EQ(refused->status, 404) << path;
  }
}

TEST_F(UpdateServerTest, MissingReleaseFilesGetTheStorageErrorDocument) {
  for (const char* path : {"/missing.zip", "/../secret.txt"}) {
    const auto missing = Client().Get(path);
    ASSERT_TRUE(missing) << path;
    EXPECT_EQ(missing->status, 404) << path;
    EXPECT_NE(missing->body.find("<Code>NoSuchKey</Code>"), std::string::npos) << path;
  }
}

TEST_F(UpdateServerTest, SkinConfigurationNamesReleaseFilesOnTheRequestsBase) {
  dir_.write("release/skin/skinex.zip", "update package");
  Serve(R"({"skin": {"update": "skin/skinex.zip", "install": "skin/gone.zip", "shortcutName": "品牌"}})");
  const std::string path = "/kd-assist/channelPackageConf/getChannelPackageConf?packageName=x";
  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(dir_.path() / "service-ca.pem"));
  http_helper::set_trusted_roots_file(dir_.wide("service-ca.pem"));
  for (const bool https : {false, true}) {
    SCOPED_TRACE(https);
    const std::string base = https ? server_.HttpsBase() : server_.HttpBase();
    std::string body;
    ASSERT_GT(http_helper::http_get_with_header(base.substr(0, base.size() - 1) + path, launcher_block("0"), body, 5),
              0);
    Json::Value reply;
    ASSERT_TRUE(Json::Reader().parse(body, reply)) << body;
    const Json::Value& data = reply["retData"];
    EXPECT_TRUE(reply["success"].asBool());
    EXPECT_EQ(data["updateBagPath"].asString(), base + "skin/skinex.zip");
    EXPECT_EQ(data["updateBagMd5"].asString(), md5_hex("update package"));  // upper-case
    EXPECT_EQ(data["installUninstallBagPath"].asString(), base + "skin/gone.zip");
    EXPECT_EQ(data["installUninstallBagMd5"].asString(), "");
    EXPECT_EQ(data["shortcutName"].asString(), "品牌");
    EXPECT_EQ(data["trayName"].asString(), "");
  }
  http_helper::set_trusted_roots_file(std::nullopt);
  Serve(R"({"skin": {}})");
  std::string body;
  ASSERT_GT(http_helper::http_get_with_header(server_.HttpBase() + path.substr(1), launcher_block("0"), body, 5), 0);
  EXPECT_NE(body.find(R"("updateBagPath":"")"), std::string::npos) << body;
  EXPECT_NE(body.find(R"("installUninstallBagPath":"")"), std::string::npos) << body;
}

TEST_F(UpdateServerTest, FaultSwitchesChangeHowTheAnswerGoesOut) {
  Serve(R"({"faults": {
    "/product.zip": {"omit_content_length": true},
    "/kd-assist/channelPackageConf/getChannelPackageConf": {"status": 503, "body": "busy"},
    "/moved": {"redirect": "http://127.0.0.1:1/elsewhere"}}})");
  httplib::Client client = Client();
  const auto head = client.Head("/product.zip");
  ASSERT_TRUE(head);
  EXPECT_FALSE(head->has_header("Content-Length"));
  const auto chunked = client.Get("/product.zip", {{"Range", "bytes=4-"}});
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, 200);
  EXPECT_EQ(chunked->body, "0123456789");
  const auto busy = client.Get("/kd-assist/channelPackageConf/getChannelPackageConf");
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->body, "busy");
  EXPECT_EQ(server_.Record().All().back().status, 401);  // what the service itself chose
  const auto moved = client.Get("/moved");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status, 302);
  EXPECT_EQ(moved->get_header_value("Location"), "http://127.0.0.1:1/elsewhere");
}

TEST_F(UpdateServerTest, IgnoredRangeSendsTheWholeFileAndADropCutsTheBody) {
  Serve(R"({"faults": {"/product.zip": {"ignore_range": true, "drop_after": 3}}})");
  const auto whole = Client().Get("/product.zip", {{"Range", "bytes=4-"}});
  EXPECT_FALSE(whole);  // the connection closes three bytes into the body
  std::string arrived;
  EXPECT_EQ(http_helper::http_get_with_header_code(server_.HttpBase() + "product.zip", "Range:bytes=4-", arrived, 5),
            CURLE_PARTIAL_FILE);
  EXPECT_EQ(arrived, "012");  // from the start: the Range was ignored

  Serve(R"({"faults": {"/product.zip": {"ignore_range": true}}})");
  const auto ignored = Client().Get("/product.zip", {{"Range", "bytes=4-"}});
  ASSERT_TRUE(ignored);
  EXPECT_EQ(ignored->status, 200);
  EXPECT_EQ(ignored->body, "0123456789");
}

TEST_F(UpdateServerTest, SwitchesFromALaterRequestLeaveTheEarlierOnesPlain) {
  Serve(R"({"faults": {"/product.zip": {"from_request": 3, "body": "replayed"}}})");
  std::vector<std::string> bodies;
  for (int i = 0; i < 4; ++i) {
    const auto answer = Client().Get("/product.zip");
    ASSERT_TRUE(answer);
    bodies.push_back(answer->body);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"0123456789", "0123456789", "replayed", "replayed"}));
}

TEST_F(UpdateServerTest, AHeadCanStateAnotherLengthThanTheGeneratedBodyHas) {
  std::string letters;
  for (size_t i = 0; i < 300000; ++i) letters += static_cast<char>('a' + i % 26);
  for (const char* framing : {"", R"(, "omit_content_length": true)"}) {
    SCOPED_TRACE(framing);
    Serve(std::string(R"({"faults": {"/product.zip": {"stated_length": 10, "stream_bytes": 300000)") + framing + "}}}");
    httplib::Client client = Client();
    const auto head = client.Head("/product.zip");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), "10");
    const auto get = client.Get("/product.zip");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->has_header("Content-Length"), *framing == '\0');
    EXPECT_TRUE(get->body == letters);
  }
}

TEST_F(UpdateServerTest, StallEndsByItself) {
  Serve(R"({"faults": {"/product.zip": {"stall_ms": 20}, "/a.zip": {"stall_ms": 20, "stall_after": 2}}})");
  dir_.write("release/a.zip", "abcd");
  httplib::Client client = Client();
  const auto before = client.Get("/product.zip");
  const auto within = client.Get("/a.zip");
  ASSERT_TRUE(before);
  ASSERT_TRUE(within);
  EXPECT_EQ(before->body, "0123456789");
  EXPECT_EQ(within->body, "abcd");
}

TEST_F(UpdateServerTest, StopEndsAStallInProgress) {
  // Far longer than any test may run: only Stop can end it.
  Serve(R"({"faults": {"/product.zip": {"stall_ms": 3600000}}})");
  std::promise<void> recorded;
  server_.Record().SetListener([&recorded](const RecordedRequest&) { recorded.set_value(); });
  std::thread stalled([this] { Client().Get("/product.zip"); });
  recorded.get_future().wait();
  server_.Stop();
  stalled.join();
  EXPECT_EQ(server_.Record().Count(), 1u);
}

TEST_F(UpdateServerTest, ConcurrentRequestsAreAllRecorded) {
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i)
    clients.emplace_back([this, i] { Client().Get("/product.zip?client=" + std::to_string(i)); });
  for (std::thread& client : clients) client.join();
  const std::vector<RecordedRequest> record = server_.Record().ForPath("/product.zip");
  ASSERT_EQ(record.size(), 8u);
  for (const RecordedRequest& request : record) EXPECT_EQ(request.query.rfind("client=", 0), 0u);
  server_.Record().Clear();
  EXPECT_EQ(server_.Record().Count(), 0u);
}

TEST(ServerConfigTest, LoadsAFileOrADirectoryAndRefusesMistakes) {
  test_support::TempDir dir;
  dir.write("update_server.json", R"({"upgrade": {"status": 500, "body": "not json"}, "release_dir": "files"})");
  std::string error;
  const std::optional<ServerConfig> from_dir = ServerConfig::Load(dir.path(), error);
  ASSERT_TRUE(from_dir) << error;
  EXPECT_EQ(from_dir->upgrade.status, 500);
  EXPECT_EQ(from_dir->upgrade.body, "not json");
  EXPECT_EQ(from_dir->release_dir, dir.path() / "files");
  const std::optional<ServerConfig> from_file = ServerConfig::Load(dir.path() / "update_server.json", error);
  ASSERT_TRUE(from_file) << error;
  EXPECT_EQ(from_file->release_dir, dir.path() / "files");
  test_support::TempDir empty;
  const std::optional<ServerConfig> defaults = ServerConfig::Load(empty.path(), error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->release_dir, empty.path() / "release");

  const std::vector<std::pair<std::string, std::string>> mistakes = {
      {"[]", "config: not a JSON object"},
      {R"({"faults": {"/a": {"stall": 5}}})", "faults./a.stall: unknown setting"},
      {R"({"faults": {"/a": {"drop_after": -1}}})", "faults./a.drop_after: expected a count of 0 or more"},
      {R"({"faults": {"/a": {"status": 99}}})", "faults./a.status: expected an integer from 100 to 599"},
      {R"({"upgrade": {"bodi": {}}})", "upgrade.bodi: unknown setting"},
      {R"({"release": "x"})", "config.release: unknown setting"},
      {R"({"skin": {"update": 1}})", "skin.update: expected a string"},
      {R"({"skin": {}, "channel_package": {}})", "config: channel_package and skin exclude each other"},
  };
  for (const auto& [json, problem] : mistakes) {
    EXPECT_FALSE(ServerConfig::Parse(json, dir.path(), error)) << json;
    EXPECT_EQ(error, problem) << json;
  }
  EXPECT_FALSE(ServerConfig::Parse("{", dir.path(), error));
}

}  // namespace

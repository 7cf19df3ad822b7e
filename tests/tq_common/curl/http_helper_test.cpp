// The HTTP client against the local update service on 127.0.0.1.
#include "tq_common/curl/http_helper.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/foreign_urls.h"
#include "support/temp_dir.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/curl/trusted_roots.h"
#include "tq_common/string_helper.h"
#include "update_server.h"

namespace {

using update_server::RecordedRequest;
using update_server::ServerConfig;
using update_server::UpdateServer;

// The header lines libcurl sends on its own for a GET without options.
const std::map<std::string, std::string> kCurlDefaults = {{"Accept", "*/*"}};

// Each test gets a new fixture object, so its directory, server and request record start fresh.
// The server reads its files from dir_, where release/file.txt answers as /file.txt. Requests go
// out through http_helper, and the tests then compare the returned value, the response string and
// what the server recorded.
class HttpHelperTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. UrlEscapeTest makes the same call itself,
  // because it does not use this fixture and may be run alone.
  static void SetUpTestSuite() { ASSERT_TRUE(http_helper::global_init()); }

  void SetUp() override {
    dir_.write("release/file.txt", "file body");
    // The configuration is in place before Start, so even the first request meets it.
    Serve("{}");
    ASSERT_TRUE(server_.Start());
  }

  // The roots file is set through a free function and would outlive the fixture. GoogleTest runs
  // this step even after a failed ASSERT, so the next test does not inherit a certificate file
  // from a directory that belonged to this one.
  void TearDown() override { http_helper::set_trusted_roots_file(std::nullopt); }

  // Replaces the whole configuration, also while the server is running, so faults of an earlier
  // call do not add up. A failed ASSERT leaves only this method: the caller goes on with the
  // configuration it had before.
  void Serve(const std::string& json) {
    std::string error;
    std::optional<ServerConfig> config = ServerConfig::Parse(json, dir_.path(), error);
    ASSERT_TRUE(config) << error;
    server_.SetConfig(std::move(*config));
  }

  std::string Url(std::string_view path) const { return server_.HttpBase() + std::string(path); }

  RecordedRequest LastRequest() {
    const std::vector<RecordedRequest> all = server_.Record().All();
    // With no request recorded this gives an empty record, so a comparison fails in the ordinary
    // way instead of calling back() on an empty vector.
    return all.empty() ? RecordedRequest() : all.back();
  }

  // The headers of the last request other than Host, which names the port.
  std::map<std::string, std::string> LastHeaders() {
    std::map<std::string, std::string> headers;
    // Binding the loop to the headers member keeps the temporary record alive until the loop ends.
    // A name that occurs twice keeps its last value, as the map has one entry per name.
    for (const auto& [name, value] : LastRequest().headers)
      if (name != "Host") headers[name] = value;
    return headers;
  }

  // Declared before server_, and so destroyed after it: the served files are still there while the
  // server shuts down.
  test_support::TempDir dir_;
  UpdateServer server_;
};

TEST_F(HttpHelperTest, HeaderBlockIsSplitAtEveryLineBreakAndBlankPiecesAreSkipped) {
  struct Case {
    std::string block;
    std::map<std::string, std::string> extra;
  };
  // The fourth block mixes its breaks: cutting "a:1\n\rb:2\r\r\nc:3" at each \r and \n gives a:1,
  // an empty piece, b:2, two empty pieces and c:3, so three headers are left.
  const std::vector<Case> cases = {
      {"a:1\r\nb:2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"\r\n\r\n", {}},
      {"", {}},
      {"a:1\n\rb:2\r\r\nc:3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"\r\nreqChannel:3\r\nsign:abc", {{"reqChannel", "3"}, {"sign", "abc"}}},
      // libcurl itself leaves out a line without a value (a netbar block without its code).
      {"pingCode:\r\nb:2", {{"b", "2"}}},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> expected = kCurlDefaults;
    // insert leaves an existing name alone, so a case that listed its own Accept would still
    // expect the default value here.
    expected.insert(c.extra.begin(), c.extra.end());
    std::string body;
    // The return value is the length of the body: "file body" has 9 bytes.
    EXPECT_EQ(http_helper::http_get_with_header(Url("file.txt"), c.block, body, 5), 9);
    EXPECT_EQ(LastHeaders(), expected) << "block: " << c.block;
    body.clear();
    EXPECT_EQ(http_helper::http_get_with_header_code(Url("file.txt"), c.block, body, 5), CURLE_OK);
    EXPECT_EQ(LastHeaders(), expected) << "block: " << c.block;
  }
}

// The query holds an escape and a plus sign, so decoding %20 or rewriting + on the way would show
// in the recorded text.
TEST_F(HttpHelperTest, PlainGetSendsOnlyLibcurlDefaultsAndTheUrlUnchanged) {
  std::string body;
  EXPECT_EQ(http_helper::http_get(Url("file.txt?a=%20b&c=d+e"), body, 5), 9);
  EXPECT_EQ(LastHeaders(), kCurlDefaults);  // no User-Agent, no Accept-Encoding
  EXPECT_EQ(LastRequest().query, "a=%20b&c=d+e");
}

TEST_F(HttpHelperTest, BodyLengthVariantsReplaceTheResponseAndTheCodeVariantAppends) {
  // A start value of "old" tells replacing from appending: the first two end with 9 characters,
  // the third with 3 + 9 = 12.
  std::string plain = "old";
  std::string with_header = "old";
  std::string appended = "old";
  EXPECT_EQ(http_helper::http_get(Url("file.txt"), plain, 5), 9);
  EXPECT_EQ(http_helper::http_get_with_header(Url("file.txt"), "a:1", with_header, 5), 9);
  EXPECT_EQ(http_helper::http_get_with_header_code(Url("file.txt"), "a:1", appended, 5), CURLE_OK);
  EXPECT_EQ(plain, "file body");
  EXPECT_EQ(with_header, "file body");
  EXPECT_EQ(appended, "oldfile body");
}

// A 404 counts as a finished transfer for all three variants. "not here!" is 9 bytes long, just
// like "file body", so the texts have to be compared as well as the lengths.
TEST_F(HttpHelperTest, ErrorStatusIsASuccessfulTransferWithItsBody) {
  Serve(R"({"faults": {"/gone": {"status": 404, "body": "not here!"}}})");
  std::string plain;
  std::string with_header;
  std::string appended;
  EXPECT_EQ(http_helper::http_get(Url("gone"), plain, 5), 9);
  EXPECT_EQ(http_helper::http_get_with_header(Url("gone"), "", with_header, 5), 9);
  EXPECT_EQ(http_helper::http_get_with_header_code(Url("gone"), "", appended, 5), CURLE_OK);
  EXPECT_EQ(plain, "not here!");
  EXPECT_EQ(with_header, "not here!");
  EXPECT_EQ(appended, "not here!");
}

TEST_F(HttpHelperTest, RedirectIsNotFollowedAndItsOwnBodyIsTheResult) {
  // The target is pasted in at run time because it contains the address of the running server.
  Serve("{\"faults\": {\"/moved\": {\"redirect\": \"" + Url("file.txt") +
        "\"}, \"/moved-with-text\": {\"redirect\": \"" + Url("file.txt") + "\", \"body\": \"moved\"}}}");
  std::string empty_reply = "before";
  std::string text_reply;
  // A return value of 0 is also what a failed transfer gives. Only the response tells them apart:
  // here it is emptied, while a failure keeps the earlier text.
  EXPECT_EQ(http_helper::http_get(Url("moved"), empty_reply, 5), 0);
  EXPECT_EQ(http_helper::http_get_with_header(Url("moved-with-text"), "", text_reply, 5), 5);
  EXPECT_EQ(empty_reply, "");  // a successful empty body still replaces the response
  EXPECT_EQ(text_reply, "moved");
  std::string appended = "before";
  EXPECT_EQ(http_helper::http_get_with_header_code(Url("moved"), "", appended, 5), CURLE_OK);
  EXPECT_EQ(appended, "before");
  // The redirect target was never requested, which shows that the 302 was not followed and its
  // body thrown away.
  EXPECT_TRUE(server_.Record().ForPath("/file.txt").empty());
}

TEST_F(HttpHelperTest, OnlyHttpAndHttpsAreSpokenForTheRequestAndItsRedirects) {
  // The file lies outside release, and its text contains "private", the word searched for in each
  // response below.
  dir_.write("private/secret.txt", "private bytes");
  const std::string secret = test_support::file_url(dir_.path() / "private/secret.txt");
  Serve(R"({"faults": {"/to-file": {"redirect": ")" + secret + R"("}}})");
  const struct {
    const char* what;
    std::string url;
    int code;  // of the code variant
  } cases[] = {
      {"a local file", secret, CURLE_UNSUPPORTED_PROTOCOL},
      {"bytes of the URL's choosing to a port", test_support::gopher_request_url(server_.HttpBase(), "/smuggled"),
       CURLE_UNSUPPORTED_PROTOCOL},
      {"a redirect to a local file", Url("to-file"), CURLE_OK},  // the 302 reply is the result
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string plain = "kept";
    std::string with_header = "kept";
    std::string appended = "kept";
    // All three cases give 0, for two reasons: the first two transfers are refused, while the
    // redirect succeeds with an empty body of length 0.
    EXPECT_EQ(http_helper::http_get(c.url, plain, 5), 0);
    EXPECT_EQ(http_helper::http_get_with_header(c.url, "a:1", with_header, 5), 0);
    EXPECT_EQ(http_helper::http_get_with_header_code(c.url, "a:1", appended, 5), c.code);
    // The responses are not compared with "kept", because the successful redirect reply replaces
    // the first two with an empty body.
    for (const std::string* response : {&plain, &with_header, &appended})
      EXPECT_EQ(response->find("private"), std::string::npos) << *response;
  }
  // The gopher URL is aimed at the test server's own port, so bytes that got through would appear
  // here as a request for /smuggled.
  EXPECT_TRUE(server_.Record().ForPath("/smuggled").empty());
}

TEST_F(HttpHelperTest, TimeOutKeepsTheEarlierResponseOrAppendsWhatArrived) {
  // Four bytes, then a stall far past the one-second limit (Stop ends it).
  Serve(R"({"faults": {"/file.txt": {"stall_after": 4, "stall_ms": 600000}}})");
  std::string plain = "earlier";
  std::string with_header = "earlier";
  std::string appended = "earlier";
  // The limit is one second. By then "file" has arrived, the first 4 of 9 bytes: the length
  // variants drop it and return 0, the code variant has already appended it.
  EXPECT_EQ(http_helper::http_get(Url("file.txt"), plain, 1), 0);
  EXPECT_EQ(http_helper::http_get_with_header(Url("file.txt"), "a:1", with_header, 1), 0);
  EXPECT_EQ(http_helper::http_get_with_header_code(Url("file.txt"), "a:1", appended, 1), CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(plain, "earlier");
  EXPECT_EQ(with_header, "earlier");
  EXPECT_EQ(appended, "earlierfile");
}

TEST_F(HttpHelperTest, ConnectionFailureLeavesTheResponseAlone) {
  // A second server is started only to obtain a port that was just in use. The URL is taken while
  // it runs, and after Stop the connection to that port is refused.
  UpdateServer stopped;
  ASSERT_TRUE(stopped.Start());
  const std::string url = stopped.HttpBase() + "file.txt";
  stopped.Stop();
  std::string plain = "kept";
  std::string appended = "kept";
  EXPECT_EQ(http_helper::http_get(url, plain, 5), 0);
  EXPECT_EQ(http_helper::http_get_with_header_code(url, "a:1", appended, 5), CURLE_COULDNT_CONNECT);
  EXPECT_EQ(plain, "kept");
  EXPECT_EQ(appended, "kept");
}

TEST_F(HttpHelperTest, HttpsNeedsACertificateThatChainsToTheTrustedRoots) {
  const std::string url = server_.HttpsBase() + "file.txt";
  std::string body;
  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(dir_.path() / "service-ca.pem"));
  // The service's own authority becomes the trusted root, so the handshake succeeds. The https
  // flag of the recorded request confirms that it arrived over TLS.
  http_helper::set_trusted_roots_file(dir_.wide("service-ca.pem"));
  EXPECT_EQ(http_helper::http_get(url, body, 5), 9);
  EXPECT_EQ(body, "file body");
  EXPECT_TRUE(LastRequest().https);

  // Server, URL and certificate stay the same and only the roots change, so the failure below can
  // come only from the chain. It also shows that a new roots file takes effect after an earlier
  // request has succeeded.
  const auto stranger = update_server::CertificateAuthority::Create("another CA");
  ASSERT_TRUE(stranger);
  ASSERT_TRUE(stranger->WriteCertificateFile(dir_.path() / "other-ca.pem"));
  http_helper::set_trusted_roots_file(dir_.wide("other-ca.pem"));
  std::string appended;
  EXPECT_EQ(http_helper::http_get_with_header_code(url, "", appended, 5), CURLE_PEER_FAILED_VERIFICATION);
  body = "kept";
  // The length variant reports the refused certificate as 0 and keeps the response, as for other
  // failed transfers.
  EXPECT_EQ(http_helper::http_get(url, body, 5), 0);
  EXPECT_EQ(body, "kept");
}

TEST(TrustedRootsTest, CacertPemIsUsedOnlyWhenItIsAFile) {
  test_support::TempDir dir;
  EXPECT_EQ(http_helper::trusted_roots_file_in(dir.wide()), L"");
  dir.write("cacert.pem", "roots");
  EXPECT_EQ(http_helper::trusted_roots_file_in(dir.wide()), dir.wide("cacert.pem"));
  test_support::TempDir with_folder;
  // Writing a file below it makes cacert.pem a directory. A check for mere existence would accept
  // that and hand libcurl a path it cannot read as certificates.
  with_folder.write("cacert.pem/inside", "");
  EXPECT_EQ(http_helper::trusted_roots_file_in(with_folder.wide()), L"");
}

TEST(UrlEscapeTest, KeepsUnreservedCharactersAndEncodesEveryOtherByte) {
  ASSERT_TRUE(http_helper::global_init());
  // Escaping works byte by byte. The text with a zero byte is built with an explicit length of 3,
  // since a plain literal would end at "a". The Chinese character becomes its three UTF-8 bytes,
  // and \xff is escaped although it is not valid UTF-8.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a b&c", "a%20b%26c"},
      {"~._-", "~._-"},
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"+/=", "%2B%2F%3D"},
      {std::string("a\0b", 3), "a%00b"},
      {wide_to_utf8(L"中"), "%E4%B8%AD"},
      {"\xff\n", "%FF%0A"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(http_helper::url_escape(text), escaped) << text;
}

}  // namespace

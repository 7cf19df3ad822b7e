// The report sender against the local update service's report check on 127.0.0.1.
#include "tq_common/reporter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tq_common/codec_helper.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"
#include "tq_common/wait_settings.h"
#include "update_server.h"

namespace {

using update_server::RecordedRequest;
using update_server::UpdateServer;

// Makes the queue and the stored context reachable from the tests and changes no behaviour.
class TestReporter : public Reporter {
 public:
  using Reporter::Enqueue;
  using Reporter::StoredContext;
};

// Base64 as it travels in a URL: its three signs percent-escaped, upper-case hex.
std::string escaped_base64(const std::string& payload) {
  // Only these three signs need escaping; the rest of the Base64 alphabet is letters and digits.
  std::string out;
  for (const char c : base64_encode(payload, false))
    out += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
  return out;
}

// The check value by zlib's CRC-32, apart from the code under test.
std::string check_of(const std::string& payload) {
  // The key follows the payload under the checksum, and the result is written as an unsigned
  // decimal number.
  const std::string text = payload + std::string(deployment::kReportKey);
  return std::to_string(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

class ReporterTest : public ::testing::Test {
 protected:
  // Done once before the first test of the suite, since curl's global set-up has to precede the
  // transfers.
  static void SetUpTestSuite() { ASSERT_TRUE(http_helper::global_init()); }

  void SetUp() override {
    saved_ = wait_settings();
    WaitSettings fast = saved_;
    // No pause between queued reports, so that several can be sent in one test without waiting.
    // The settings are global to the process and TearDown restores them.
    fast.report_spacing = std::chrono::milliseconds(0);
    set_wait_settings(fast);
    ASSERT_TRUE(server_.Start());
    // The server is started before this, because the URL is built from its base address.
    reporter_.Init(ReportUrl(), 1848, "DEVICE", "", "0", "3.0.0.1848", "arcadelounge", "appid");
  }
  void TearDown() override { set_wait_settings(saved_); }

  // The URL already carries a query, so the sender has to continue it with "&data=" and not open a
  // new one with "?".
  std::string ReportUrl() const { return server_.HttpBase() + "log.gif?project=vexa"; }
  std::vector<RecordedRequest> Reports() const { return server_.Record().ForPath("/log.gif"); }

  UpdateServer server_;
  TestReporter reporter_;
  WaitSettings saved_;
};

TEST_F(ReporterTest, SendsEachPayloadInTheFormTheCollectionCheckAccepts) {
  // The second payload has characters beyond ASCII. The first and third differ only in their last
  // byte, ']' against '}', which is enough to need a different check value.
  const std::vector<std::string> payloads = {"scene[5]code[5]desc[]", "{\"k\":\"值\"}", "scene[5]code[5]desc[}"};
  for (const auto& payload : payloads) reporter_.Enqueue(payload);
  reporter_.SendQueued();
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), payloads.size());
  for (size_t i = 0; i < payloads.size(); ++i) {
    EXPECT_EQ(reports[i].problem, "") << i;
    EXPECT_EQ(reports[i].status, 200) << i;
    EXPECT_EQ(reports[i].payload, payloads[i]) << "first in, first out";
    // Compares the raw query, so the order of the parameters and the escaping are fixed as well as
    // the decoded payload.
    EXPECT_EQ(reports[i].query, "project=vexa&data=" + escaped_base64(payloads[i]) + "&ext=" + check_of(payloads[i]));
  }
  EXPECT_NE(check_of(payloads[0]), check_of(payloads[2])) << "one byte apart";
  EXPECT_TRUE(reports[0].Header("X-Anything") == std::nullopt);
}

TEST_F(ReporterTest, EscapesTheBase64SignsInUpperCase) {
  // The bits 11111011 11111111 split into 62, 63 and, padded with two zero bits, 60. These are
  // '+', '/' and '8', and one '=' fills the group, so all three escaped signs occur.
  reporter_.Enqueue("\xfb\xff");  // Base64 "+/8="
  reporter_.SendQueued();
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].query, "project=vexa&data=%2B%2F8%3D&ext=" + check_of("\xfb\xff"));
  EXPECT_EQ(reports[0].problem, "");
}

TEST_F(ReporterTest, DrainsTheQueueAndDropsWhatCannotBeSent) {
  TestReporter unreachable;
  // Points at a local port where no server is expected. SendQueued has to return although the
  // connection fails.
  unreachable.Init("http://127.0.0.1:1/log.gif?project=vexa", 1848, "DEVICE", "", "0", "1", nullptr, nullptr);
  unreachable.Enqueue("lost");
  unreachable.SendQueued();
  reporter_.Enqueue("once");
  reporter_.SendQueued();
  // The second call finds the queue already emptied, so the server must still have seen a single
  // request.
  reporter_.SendQueued();
  ASSERT_EQ(Reports().size(), 1u) << "sent once, never again";
  EXPECT_EQ(Reports()[0].payload, "once");
}

TEST_F(ReporterTest, ReportQueuesNothingAndAnEmptyQueueSendsNothing) {
  // Neither call adds to the queue, whether its text is filled or empty, so the SendQueued that
  // follows makes no request.
  reporter_.Report(0, "scene[1002]code[2]", "arcadelounge", "3.0.0.1848");
  reporter_.Report(1, "", "arcadelounge", "3.0.0.1848");
  reporter_.SendQueued();
  EXPECT_EQ(server_.Record().Count(), 0u);
}

TEST(ReporterInit, StoresTheContext) {
  struct Case {
    std::string second_id;
    std::string stored;
  };
  // The second id is kept only from two characters up: "" and "7" are both stored as "0", while
  // "42" stays.
  for (const Case& c : {Case{"", "0"}, Case{"7", "0"}, Case{"42", "42"}}) {
    TestReporter reporter;
    EXPECT_FALSE(reporter.StoredContext().initialized);
    reporter.Init("https://data.invalid/log.gif?project=vexa", 1848, "ID", c.second_id, "0", "1.2.3.4", "from", "app");
    const auto context = reporter.StoredContext();
    EXPECT_EQ(context.second_id, c.stored) << c.second_id;
    EXPECT_EQ(context.report_url, "https://data.invalid/log.gif?project=vexa");
    EXPECT_EQ(context.version, 1848);
    EXPECT_EQ(context.device_id, "ID");
    EXPECT_EQ(context.exe_version, "1.2.3.4");
    EXPECT_EQ(context.third_id, "0");
    EXPECT_EQ(context.channel, "from");
    EXPECT_EQ(context.app_id, "app");
    EXPECT_TRUE(context.initialized);
  }
}

TEST(ReporterInit, ReadsTheRunningFileVersionWhenNoneIsGivenAndKeepsWhatIsNull) {
  TestReporter reporter;
  // With a null version the one of the running program is read instead. The other null arguments
  // leave their fields as they were, which is empty in a new reporter.
  reporter.Init("u", 1848, "ID", "", nullptr, nullptr, nullptr, nullptr);
  const auto context = reporter.StoredContext();
  EXPECT_EQ(context.exe_version, get_file_version(wide_to_ansi(get_module_path())));
  EXPECT_EQ(context.third_id, "");
  EXPECT_EQ(context.channel, "");
  EXPECT_EQ(context.app_id, "");
}

// Compares addresses, since two separate but equal objects would not share one queue.
TEST(ReporterInstance, IsOnePerProcess) { EXPECT_EQ(&Reporter::Get(), &Reporter::Get()); }

}  // namespace

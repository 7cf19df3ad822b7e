// The device identifier against a computation of its own in the test: hardware text from
// the stand-in's output, digests by the rules.
#include "tq_common/device/device_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/network_adapter.h"
#include "platform/process.h"
#include "platform/system_texts.h"
#include "stand_in_install.h"
#include "support/eventually.h"
#include "support/running.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/device/hardware_probe.h"
#include "tq_common/wait_settings.h"
#include "tq_common/xmd5.h"

namespace {

using namespace std::chrono_literals;
using test_support::eventually;
using test_support::StandInInstall;

// The order is part of the result: the rows are joined in this order and the digest covers the
// joined text.
const char* const kQueries[] = {
    "wmic cpu get Manufacturer, Name, processorid",
    "wmic baseboard get Manufacturer, Product, SerialNumber",
    "wmic memorychip get Manufacturer, PartNumber, SerialNumber",
    "wmic diskdrive get Model, SerialNumber",
};

// "MAC|" of the first adapter when it has a permanent address, else nothing.
std::string mac_field() {
  const auto name = platform::adapter_name(0);
  const auto mac = name ? platform::permanent_mac(*name) : std::nullopt;
  if (!mac) return {};
  // Twelve hex digits, five colons, the closing bar and the terminating null make 19.
  char text[19];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X|", (*mac)[0], (*mac)[1], (*mac)[2], (*mac)[3],
                (*mac)[4], (*mac)[5]);
  return text;
}

// One bar leads and one follows each of the four rows, even an empty row. Without any rows the
// text is "|||||" plus the MAC field, the literal that several tests below use.
std::string expected_hardware_text(bool with_stand_in) {
  std::string text = "|";
  for (const char* query : kQueries) text += (with_stand_in ? StandInInstall::first_row_of(query) : "") + "|";
  return text + mac_field();
}

// Three parts are hashed together: the digest of the hardware text, a digest of the system texts
// in which the fixed constant takes the third place, and the plain composite, which keeps the real
// third text. A change in the separators or the order gives a different id.
std::string expected_device_id(const std::string& hardware_text) {
  const auto texts = platform::system_texts(254);
  const std::string system =
      md5_hex((texts[0] + "," + texts[1] + "," + std::string(deployment::kDeviceIdConstant) + "," + texts[3]).c_str());
  const std::string composite = texts[0] + "," + texts[1] + "," + texts[2] + "," + texts[3];
  return md5_hex((md5_hex(hardware_text.c_str()) + system + composite).c_str());
}

// Accepts upper-case hex only: '7' and 'A' pass, while 'a' is a hex digit but fails the second
// test.
bool is_hex_id(const std::string& id) {
  return id.size() == 32 &&
         std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(c) && !std::islower(c); });
}

std::string collect(size_t size = 40950, std::chrono::milliseconds timeout = 10s) {
  // Filled with 'x' so that the null found at buffer[length] must have been written by the call.
  // Pass a size of at least 1: with 0 nothing is written and the check fails, which is why the
  // zero case below calls the function directly.
  std::vector<char> buffer(std::max<size_t>(size, 1), 'x');
  const size_t length = collect_hardware_text(buffer.data(), size, timeout);
  EXPECT_EQ(buffer[length], '\0');
  return std::string(buffer.data(), length);
}

class DeviceId : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wait settings are shared by the whole process, so they are saved here and put back in
    // TearDown. get_hardware_digest and get_device_id take no timeout argument, so their limit is
    // raised through these settings.
    saved_ = wait_settings();
    WaitSettings fast = saved_;
    fast.hardware_query_limit = 10s;  // a stand-in that answers is never cut short
    set_wait_settings(fast);
  }
  void TearDown() override { set_wait_settings(saved_); }

  StandInInstall install_;
  WaitSettings saved_;
};

TEST_F(DeviceId, CollectsTheRowsOfTheFourQueriesAndTheMac) {
  const std::string expected = expected_hardware_text(true);
  EXPECT_EQ(collect(), expected);
  EXPECT_EQ(get_hardware_digest(), md5_hex(expected.c_str()));
  EXPECT_EQ(get_device_id(), expected_device_id(expected));
}

TEST_F(DeviceId, IsTheSameTwiceInARow) {
  const std::string first = get_device_id();
  EXPECT_TRUE(is_hex_id(first)) << first;
  EXPECT_EQ(get_device_id(), first);
}

TEST_F(DeviceId, KeepsTheSeparatorsWhenNoQueryProgramExists) {
  install_.without_stand_in();
  const std::string text = collect();
  EXPECT_EQ(text, "|||||" + mac_field());
  // The id is still formed when the hardware rows are missing; it then rests on the bars, the MAC
  // field and the system texts.
  EXPECT_EQ(get_device_id(), expected_device_id(text));
  EXPECT_TRUE(is_hex_id(get_device_id()));
}

TEST_F(DeviceId, LeavesAFieldEmptyForAOneCharacterRowOrAMissingLineFeed) {
  for (const char* name : {"VEXA_WMIC_ONE_CHAR", "VEXA_WMIC_NO_SECOND_LF"}) {
    install_.set(name, "1");
    EXPECT_EQ(collect(), "|||||" + mac_field()) << name;
    // Both rounds share one installation, so the first switch is removed before the second is
    // tried.
    install_.set(name, std::nullopt);
  }
}

TEST_F(DeviceId, DoesNotWaitForASlowQueryProgramNorEndIt) {
  // Long enough to outlive the four starts, however slowly a loaded machine makes them.
  install_.set("VEXA_WMIC_DELAY_MS", "4000");
  // 20 ms against a delay of 4000 ms: each query gives up long before its answer, and its field
  // stays empty.
  EXPECT_EQ(collect(40950, 20ms), "|||||" + mac_field());
  ASSERT_TRUE(eventually([&] { return install_.started_pids().size() == 4; }));
  const int first = install_.started_pids().front();
  EXPECT_TRUE(test_support::is_running(static_cast<platform::ProcessId>(first))) << "left running";
  // A POSIX child is there until it is reaped.
  for (const int pid : install_.started_pids())
    EXPECT_TRUE(eventually([&] { return !platform::can_terminate_process(static_cast<platform::ProcessId>(pid)); }))
        << pid << " ended but was never reaped";
}

TEST_F(DeviceId, CutsTheHardwareTextToTheBufferGiven) {
  const std::string whole = collect();
  // One place goes to the terminating null: a size of 5 gives the first four characters, a size of
  // 1 the empty text.
  for (const size_t size : {1u, 2u, 5u, 30u}) EXPECT_EQ(collect(size), whole.substr(0, size - 1)) << size;
  EXPECT_EQ(collect_hardware_text(nullptr, 100, 10s), 0u);
  // With a size of 0 there is no room even for the null, so the byte must remain as it was.
  char untouched = 'x';
  EXPECT_EQ(collect_hardware_text(&untouched, 0, 10s), 0u);
  EXPECT_EQ(untouched, 'x');
}

TEST(DeviceSystemTexts, GiveTheCompositeAndTheDigestWithTheFixedText) {
  std::string composite;
  const std::string digest = get_system_texts(composite);
  const auto texts = platform::system_texts(254);
  EXPECT_EQ(composite, texts[0] + "," + texts[1] + "," + texts[2] + "," + texts[3]);
  const std::string fixed(deployment::kDeviceIdConstant);
  // Pins the length of the constant, since altering it would change the digest and with it the
  // device ids.
  EXPECT_EQ(fixed.size(), 21u);
  EXPECT_EQ(digest, md5_hex((texts[0] + "," + texts[1] + "," + fixed + "," + texts[3]).c_str()));
}

}  // namespace

// The command-line payloads: their exact JSON text, their encoded form, and the daily flag.
#include "vexa_launcher/payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tq_common/deployment_settings.h"
#include "tq_common/xmd5.h"

namespace {

TEST(Payload, IsCompactSortedJsonWithEscapedNonAsciiAndOneLineFeed) {
  Json::Value object(Json::objectValue);
  object["xml_url"] = "https://127.0.0.1/u.xml";
  object["update_type"] = 3;
  object["update_content"] = "修复 \"bugs\"\n";
  object["is_gray_update"] = 0;
  const std::string expected = R"({"is_gray_update":0,"update_content":"\u4fee\u590d \"bugs\"\n","update_type":3,)"
                               R"("xml_url":"https://127.0.0.1/u.xml"})"
                               "\n";

  const std::wstring encoded = encode_payload(object);
  EXPECT_EQ(decode_payload(encoded), expected);
  // Two hex digits stand for each byte: a text of 100 bytes encodes to 200 characters.
  EXPECT_EQ(encoded.size(), 2 * expected.size());
  EXPECT_TRUE(std::all_of(encoded.begin(), encoded.end(),
                          [](wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'); }));
}

// Neither a plain program path nor an empty argument is an error to the decoder; both give the
// empty string.
TEST(Payload, OtherTextDecodesToNoJson) {
  EXPECT_EQ(decode_payload(L"/opt/launcher/arcadeloungelauncher.exe"), "");
  EXPECT_EQ(decode_payload(L""), "");
}

// Month and day enter the digest unpadded: 7 March 2024 is hashed as `_2024_3_7` after the word,
// not `_2024_03_07`. The cases mix one- and two-digit values to pin this.
TEST(LaunchFlag, IsTheDigestOfTheWordAndTheDateWithoutLeadingZeros) {
  const std::string word(deployment::kLaunchFlagWord);
  struct Case {
    platform::LocalTime date;
    std::string text;
  };
  for (const Case& c : {Case{{2024, 3, 7}, word + "_2024_3_7"}, Case{{2025, 12, 31}, word + "_2025_12_31"},
                        Case{{2026, 1, 10}, word + "_2026_1_10"}}) {
    EXPECT_EQ(launch_flag(c.date), md5_hex(c.text.c_str())) << c.text;
  }
}

TEST(LaunchFlag, ChangesAtMidnightOnly) {
  // The first and last millisecond of one day must agree, so no time field may reach the digest.
  EXPECT_EQ(launch_flag({2024, 3, 7, 0, 0, 0, 0}), launch_flag({2024, 3, 7, 23, 59, 59, 999}));
  EXPECT_NE(launch_flag({2024, 3, 7, 23, 59, 59, 999}), launch_flag({2024, 3, 8, 0, 0, 0, 0}));
  EXPECT_EQ(launch_flag({2024, 3, 7}).size(), 32u);
}

}  // namespace

#include "tq_common/codec_helper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

std::string from_hex(std::string_view hex) {
  std::string bytes(hex.size() / 2, '\0');
  bytes.resize(hex_decode(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), hex.data(), hex.size()));
  return bytes;
}

TEST(Hex, EncodesWhatFitsAndDecodesAroundSpaces) {
  const std::uint8_t bytes[] = {0x00, 0x9F, 0xA5, 0xFF};
  char out[9] = {};
  EXPECT_EQ(hex_encode(out, 8, bytes, 4), 8u);
  EXPECT_STREQ(out, "009FA5FF");
  char small[5] = {};
  EXPECT_EQ(hex_encode(small, 5, bytes, 4), 4u);  // at most size / 2 bytes
  EXPECT_STREQ(small, "009F");

  EXPECT_EQ(from_hex("41 42"), "AB");
  EXPECT_EQ(from_hex("  6a6B"), "jk");
  EXPECT_EQ(from_hex("414"), "A");    // a lone last digit is not a byte
  EXPECT_EQ(from_hex("41zz42"), "A");  // decoding stops at a non-digit
  std::uint8_t one[1];
  EXPECT_EQ(hex_decode(one, 1, "414243", 6), 1u);  // no room beyond the buffer
  EXPECT_EQ(hex_decode(nullptr, 1, "41", 2), 0u);
  EXPECT_EQ(hex_decode(one, 1, nullptr, 2), 0u);
}

// RFC 6229, the first keystream bytes for 40- and 128-bit keys: encrypting zero bytes
// yields the keystream itself.
TEST(Rc4, MatchesTheRfc6229Keystreams) {
  const std::pair<std::string, std::string> vectors[] = {
      {from_hex("0102030405"), "B2396305F03DC027CCC3524A0A1118A8"},
      {from_hex("0102030405060708090A0B0C0D0E0F10"), "9AC7CC9A609D1EF7B2932899CDE41B97"},
  };
  for (const auto& [key, keystream] : vectors) {
    EXPECT_EQ(rc4_hex_encrypt(std::string(16, '\0'), key), keystream);
    EXPECT_EQ(rc4_hex_decrypt(keystream, key), std::string(16, '\0'));
  }
}

TEST(Rc4, RoundTripsAndRefusesEmptyInputOrKey) {
  const std::string key = "launcher key";
  const std::string hex = rc4_hex_encrypt("hello", key);
  EXPECT_EQ(hex.size(), 10u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(rc4_hex_decrypt(hex, key), "hello");
  // Every call starts from a fresh key schedule.
  EXPECT_EQ(rc4_hex_encrypt("hello", key), hex);
  EXPECT_EQ(rc4_hex_encrypt(std::string("\0\xFF", 2), key).size(), 4u);

  EXPECT_EQ(rc4_hex_encrypt("", key), "");
  EXPECT_EQ(rc4_hex_encrypt("hello", ""), "");
  EXPECT_EQ(rc4_hex_decrypt("", key), "");
  EXPECT_EQ(rc4_hex_decrypt(hex, ""), "");
  EXPECT_EQ(rc4_hex_decrypt("zz", key), "");
}

// RFC 4648, section 10.
TEST(Base64, MatchesTheRfc4648Vectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(base64_encode(plain, false), encoded);
    EXPECT_EQ(base64_decode(encoded, false), plain);
  }
}

TEST(Base64, LongInputIsOneLineUnlessBreaksAreAsked) {
  const std::string bytes(100, '\xAB');
  const std::string line = base64_encode(bytes, false);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.size(), 136u);
  const std::string broken = base64_encode(bytes, true);
  EXPECT_EQ(broken, line.substr(0, 64) + "\n" + line.substr(64, 64) + "\n" + line.substr(128) + "\n");
  EXPECT_EQ(base64_decode(broken, true), bytes);
  EXPECT_EQ(base64_decode(line, false), bytes);
}

TEST(Base64, DecodingStopsAtTheFirstForeignCharacter) {
  // Whatever came before the stop is a true prefix of the text's bytes; nothing after it.
  EXPECT_TRUE(std::string("foobar").starts_with(base64_decode("Zm9vYmFy!Zm9v", false)));
  EXPECT_EQ(base64_decode("!!!!", false), "");
}

std::string groups_of_aaa(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "QUFB";
  return text;
}

// Every whole group before the first foreign character is decoded; padding ends the data.
TEST(Base64, DecodingKeepsEveryGroupBeforeTheStop) {
  const std::pair<std::string, std::string> cases[] = {
      {"QUJD!", "ABC"},
      {"Zm9vYmFy!Zm9v", "foobar"},
      {"QUJDRA!", "ABC"},  // a group cut short decodes to nothing
      {"QUJDRA==!", "ABCD"},
      {"QUJDRA==QUJD", "ABCD"},
      {"QUJDQQ=A", "ABC"},  // a group padded wrongly is not Base64
      {"QUJD\r\nRA==", "ABCD"},
      {groups_of_aaa(16) + "\nQUJD*", std::string(48, 'A') + "ABC"},
      {groups_of_aaa(25) + "QUJD-", std::string(75, 'A') + "ABC"},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(base64_decode(text, false), bytes) << text;
    EXPECT_EQ(base64_decode(text, true), bytes) << text;
  }
}

TEST(Crc32, MatchesTheCheckValues) {
  EXPECT_EQ(crc32_text("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32_text("abc"), 0x352441C2u);
  EXPECT_EQ(crc32_text(""), 0u);
  EXPECT_EQ(crc32_text(nullptr), 0u);
}

}  // namespace

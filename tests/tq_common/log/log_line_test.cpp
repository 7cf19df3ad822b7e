/*
 * Checks the two text forms of a log line without a logger or a file. A plain line is header,
 * space and message; an enciphered one is two upper-case hex blocks joined by a dash. The tests
 * build both forms, turn the second back into the first with decipher_log_line, and check which
 * texts is_plain_log_line accepts. The key and the header are fixed here, so nothing depends on
 * the deployment settings.
 */
#include "tq_common/log/log_line.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tq_common/codec_helper.h"

namespace {

constexpr std::string_view kKey = "{7B3F1A6D-5C2E-4E91-8D07-9A6C3B5F2E18}";
constexpr std::string_view kHeader =
    "[vxlauncher][ INFO][2024/01/15 08:03:07.042][tid   4120][other.cpp][other_helper::enable_file_log][809]";

TEST(LogLine, PlainFormIsHeaderSpaceMessage) {
  EXPECT_EQ(plain_log_line(kHeader, "ok"), std::string(kHeader) + " ok");
  EXPECT_EQ(plain_log_line(kHeader, ""), std::string(kHeader) + " ");
}

TEST(LogLine, EncipheredFormDeciphersToThePlainForm) {
  const std::string line = enciphered_log_line(kHeader, "scene[5]", kKey);
  EXPECT_EQ(line, rc4_hex_encrypt(kHeader, kKey) + "-" + rc4_hex_encrypt("scene[5]", kKey));
  EXPECT_EQ(decipher_log_line(line, kKey), plain_log_line(kHeader, "scene[5]"));
  EXPECT_EQ(enciphered_log_line(kHeader, "", kKey).back(), '-');
  // The empty block after the dash is valid and gives back the plain form with its trailing space.
  EXPECT_EQ(decipher_log_line(enciphered_log_line(kHeader, "", kKey), kKey), plain_log_line(kHeader, ""));
  // RC4 yields bytes for any key and has no check of its own, so a wrong key can be noticed only
  // by looking at the deciphered text.
  EXPECT_EQ(decipher_log_line(line, "another key"), std::nullopt);
}

TEST(LogLine, RecognisesPlainLines) {
  // The thread id is at least seven columns wide but may be longer, so ten digits pass and six
  // columns fail. Name, label and file may be empty and the line number negative. Brackets in the
  // function name or the message must not confuse the search for the header's end, as in
  // "operator[]][12] x] [9] y".
  const std::pair<std::string_view, bool> cases[] = {
      {"[vx][ INFO][2024/01/15 08:03:07.042][tid   4120][a.cpp][F][1] message", true},
      {"[vx][ALL][2024/01/15 08:03:07.042][tid1234567890][a.cpp][F][-1] ", true},
      {"[][][2024/01/15 08:03:07.042][tid      1][][ns::C::operator[]][12] x] [9] y", true},
      {"[vx][NO_LEVEL][2024/01/15 08:03:07.042][tid   4120][a.cpp][F][1]", false},   // no space
      {"[vx][ INFO][2024/01/15 08:03:07.042][tid   4120][a.cpp][F][1]x", false},
      {"[vx][ INFO][2024/01/15 08:03:07.04][tid   4120][a.cpp][F][1] m", false},     // time cut
      {"[vx][ INFO][2024-01-15 08:03:07.042][tid   4120][a.cpp][F][1] m", false},
      {"[vx][ INFO][2024/01/15 08:03:07.042][tid  4120][a.cpp][F][1] m", false},     // 6 columns
      {"[vx][ INFO][2024/01/15 08:03:07.042][tid   41x0][a.cpp][F][1] m", false},
      {"[vx][ INFO][2024/01/15 08:03:07.042][tid   4120][a.cpp][F][] m", false},
      {"vx][ INFO][2024/01/15 08:03:07.042][tid   4120][a.cpp][F][1] m", false},
      {"[vx INFO][2024/01/15 08:03:07.042][tid   4120][a.cpp][F][1] m", false},
      {"", false},
      {"ABCD-12", false},
  };
  for (const auto& [line, plain] : cases) EXPECT_EQ(is_plain_log_line(line), plain) << line;
}

TEST(LogLine, RejectsWhatIsNotTwoUpperCaseHexBlocks) {
  const std::string header = rc4_hex_encrypt(kHeader, kKey);
  const std::string message = rc4_hex_encrypt("m", kKey);
  const std::string lower = [&] {
    std::string text = header;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }();
  // Covers a missing dash, an empty header block, a second dash, odd digit counts, lower case and
  // a stray space. The message "m" enciphers to two digits, so cutting one leaves half a byte.
  for (const std::string& line : {header, header + message, "-" + message, header + "-" + message + "-",
                                  header + "-" + message.substr(1), header.substr(1) + "-" + message,
                                  lower + "-" + message, header + " -" + message, std::string("-")})
    EXPECT_EQ(decipher_log_line(line, kKey), std::nullopt) << line;
}

}  // namespace

/*
 * Checks MD5 digests by three routes: a C string, a caller's buffer, and an XMD5 object fed with
 * Add and closed with Finish. The object is reused only after Start.
 */
#include "tq_common/xmd5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test suite of RFC 1321, appendix A.5.
const std::pair<const char*, const char*> kRfc1321[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(Md5, EveryEntryPointGivesTheRfc1321Digests) {
  for (const auto& [text, digest] : kRfc1321) {
    EXPECT_EQ(md5_hex(text), digest) << text;

    // Exactly the 32 hex digits fit, with no terminator, hence the explicit length when the string
    // is built.
    char out[32];
    ASSERT_TRUE(xmd5_hex(out, text, std::char_traits<char>::length(text)));
    EXPECT_EQ(std::string(out, 32), digest);

    // Fed one byte at a time, the streaming digest must not depend on how input is cut.
    XMD5 md5;
    // For the empty text Add is never called and Finish alone must give the digest. The
    // 80-character text crosses MD5's 64-byte block.
    for (const char* p = text; *p != '\0'; ++p) md5.Add(p, 1);
    EXPECT_EQ(digest_hex(md5.Finish()), digest);
  }
}

TEST(Md5, StartBeginsAFreshDigestAndNullArgumentsFail) {
  XMD5 md5;
  // These bytes would change the digest of abc if Start kept them.
  md5.Add("junk", 4);
  md5.Finish();
  md5.Start();
  md5.Add("abc", 3);
  EXPECT_EQ(digest_hex(md5.Finish(), false), "900150983cd24fb0d6963f7d28e17f72");

  char out[32];
  EXPECT_FALSE(xmd5_hex(nullptr, "abc", 3));
  // Null fails even with length 0, and md5_hex answers it with an empty string, not with the
  // digest of empty text.
  EXPECT_FALSE(xmd5_hex(out, nullptr, 0));
  EXPECT_EQ(md5_hex(nullptr), "");
}

}  // namespace

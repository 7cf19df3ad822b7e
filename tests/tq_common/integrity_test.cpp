// The digests and signatures that guard updates: SHA-256, both digests of a file from one read,
// and Ed25519 verification.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "tq_common/file_helper.h"
#include "tq_common/sha256.h"
#include "tq_common/signature.h"
#include "tq_common/xmd5.h"

namespace {

// The 56-byte message leaves no room in its 64-byte block for the padding and the length, so a
// second block is needed. The million bytes fill exactly 15625 blocks, so their padding takes a
// block of its own.
TEST(Sha256, GivesTheFips180Digests) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // Prints the message length on failure, since the longest message is a million characters.
  for (const auto& [text, digest] : cases) EXPECT_EQ(sha256_hex(text), digest) << text.size();
}

TEST(FileDigests, BothDigestsComeFromOneReadOfTheWholeFile) {
  test_support::TempDir dir;
  // Beyond one read block, with a tail that does not fill the last one.
  std::string bytes;
  // The pattern repeats every 251 bytes, a prime, so it never lines up with a block of a
  // power-of-two size and a misplaced block changes both digests.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 % 251);
  const std::wstring path = dir.write("data.bin", bytes);
  const std::optional<FileDigests> digests = file_digests(path);
  // Stops the test here when there is no result, because the next lines dereference it.
  ASSERT_TRUE(digests);
  // The MD5 is held against the separate file_md5 reader and the SHA-256 against the bytes in
  // memory, so an error in the combined read cannot hide in both.
  EXPECT_EQ(digests->md5, file_md5(path));
  EXPECT_EQ(digests->sha256, sha256_hex(bytes));
  EXPECT_FALSE(file_digests(dir.wide("missing.bin")));
  EXPECT_FALSE(file_digests(dir.wide("")));  // a folder opens, but is no file to read
}

TEST(Ed25519, OnlyTheKeysSignatureOfTheExactMessageVerifies) {
  // RFC 8032, section 7.1, tests 1 (the empty message) and 2 (one byte, 0x72).
  const std::string key1 = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";
  const std::string signature1 = "5VZDAMNgrHKQhuLMgG6CioSHfx645dl02HPgZSJJAVVfuIIVkKM7rMYeOXAc+bRr0lv18FlbviRlUUFDjnoQCw==";
  const std::string key2 = "PUAXw+hDiVqStwqnTRt+vJyYLM8uxJaMwM1V8Sr0Zgw=";
  const std::string signature2 = "kqAJqfDUyrhyDoILX2QlQKKye1QWUD+Ps3YiI+vbadoIWsHkPhWZbkWPNhPQ8R2MOHsurrQwKu6wDSkWErsMAA==";
  // A signature is 64 bytes, which is 88 Base64 characters with the padding. Line breaks may stand
  // anywhere in it, but a blank may not. Cutting it to 84 characters leaves 63 bytes, one too few.
  // Two signatures in a row must fail even though the first alone is valid. Bad keys and bad text
  // have to give false, like a signature that does not match.
  const struct {
    const char* what;
    std::string key;
    std::string message;
    std::string signature;
    bool valid;
  } cases[] = {
      {"test 1", key1, "", signature1, true},
      {"test 2", key2, "r", signature2, true},
      {"with a line break after it, as a .sig file ends", key2, "r", signature2 + "\n", true},
      {"wrapped at 64 columns, as common tools write it", key2, "r",
       signature2.substr(0, 64) + "\n" + signature2.substr(64) + "\n", true},
      {"wrapped in CR LF lines", key2, "r", signature2.substr(0, 40) + "\r\n" + signature2.substr(40) + "\r\n", true},
      {"a blank inside", key2, "r", signature2.substr(0, 64) + " " + signature2.substr(64), false},
      {"two signatures on two lines", key2, "r", signature2 + "\n" + signature2, false},
      {"another message", key2, "s", signature2, false},
      {"another key", key1, "r", signature2, false},
      {"a signature cut short", key2, "r", signature2.substr(0, 84), false},
      {"a signature with foreign text", key2, "r", signature2.substr(0, 80) + "!!!!", false},
      {"no signature", key2, "r", "", false},
      {"a key that is no key", "not a key", "r", signature2, false},
  };
  // The case's description is printed on failure, as the keys and signatures would not tell which
  // rule broke.
  for (const auto& c : cases) EXPECT_EQ(verify_ed25519(c.key, c.message, c.signature), c.valid) << c.what;
}

}  // namespace

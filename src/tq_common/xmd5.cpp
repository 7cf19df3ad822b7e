/*
 * Computes MD5 digests and turns them into hex, with the hashing left to EvpDigest and both buffer
 * helpers built from the same Add, Finish and digest_hex steps.
 */
#include "tq_common/xmd5.h"

#include <openssl/evp.h>

#include <cstring>

#include "tq_common/codec_helper.h"
#include "tq_common/string_helper.h"

XMD5::XMD5() : digest_(EVP_md5()) {}

XMD5::~XMD5() = default;

XMD5::Digest XMD5::Finish() {
  Digest digest{};
  digest_.Finish(digest.data());
  return digest;
}

std::string digest_hex(const XMD5::Digest& digest, bool upper_case) {
  std::string hex(digest.size() * 2, '\0');
  hex_encode(hex.data(), hex.size(), digest.data(), digest.size());
  return upper_case ? hex : to_lower(hex);
}

std::string md5_hex(const char* text) {
  if (text == nullptr) return {};
  XMD5 md5;
  md5.Add(text, std::strlen(text));
  return digest_hex(md5.Finish());
}

bool xmd5_hex(char out[32], const void* bytes, size_t count) {
  if (out == nullptr || bytes == nullptr) return false;
  XMD5 md5;
  md5.Add(bytes, count);
  const std::string hex = digest_hex(md5.Finish());
  // Copies exactly 32 characters, two for each of the 16 digest bytes.
  std::memcpy(out, hex.data(), hex.size());
  return true;
}

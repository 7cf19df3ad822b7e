/*
 * Finishes SHA-256 digests and writes them as hex; sha256_hex does both for a text in memory,
 * while larger input can go through several Add calls before Finish.
 */
#include "tq_common/sha256.h"

#include <openssl/evp.h>

#include "tq_common/codec_helper.h"
#include "tq_common/string_helper.h"

Sha256::Sha256() : digest_(EVP_sha256()) {}

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  digest_.Finish(digest.data());
  return digest;
}

std::string digest_hex(const Sha256::Digest& digest) {
  // Two digits for each byte: 32 bytes fill 64 characters.
  std::string hex(digest.size() * 2, '\0');
  hex_encode(hex.data(), hex.size(), digest.data(), digest.size());
  return to_lower(hex);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 sha;
  sha.Add(bytes.data(), bytes.size());
  return digest_hex(sha.Finish());
}

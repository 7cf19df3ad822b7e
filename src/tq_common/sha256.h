#pragma once
// SHA-256 (FIPS 180-4), the TLS library's: the second digest an update-list item may carry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tq_common/evp_digest.h"

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  // Begins a new digest; the constructor has already begun one.
  void Start() { digest_.Start(); }
  void Add(const void* bytes, size_t count) { digest_.Add(bytes, count); }
  // The digest of everything added since the start. Start again before reusing the object.
  Digest Finish();

 private:
  EvpDigest digest_;
};

// The digest as 64 lower-case hex digits.
std::string digest_hex(const Sha256::Digest& digest);

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

#pragma once
// MD5 (RFC 1321). One implementation, the TLS library's, serves every MD5 of the launcher:
// XMD5 for streams, md5_hex and xmd5_hex for whole buffers, file_md5 for files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tq_common/evp_digest.h"

class XMD5 {
 public:
  using Digest = std::array<std::uint8_t, 16>;

  XMD5();
  virtual ~XMD5();
  XMD5(const XMD5&) = delete;
  XMD5& operator=(const XMD5&) = delete;

  // Begins a new digest; the constructor has already begun one.
  void Start() { digest_.Start(); }
  void Add(const void* bytes, size_t count) { digest_.Add(bytes, count); }
  // The digest of everything added since the start. Start again before reusing the object.
  Digest Finish();

 private:
  EvpDigest digest_;
};

// MD5 of a zero-terminated text as 32 upper-case hex digits.
std::string md5_hex(const char* text);

// Writes MD5 of the bytes as 32 upper-case hex digits (no terminator) into `out`;
// false for a null argument.
bool xmd5_hex(char out[32], const void* bytes, size_t count);

// The digest as hex digits, upper- or lower-case.
std::string digest_hex(const XMD5::Digest& digest, bool upper_case = true);

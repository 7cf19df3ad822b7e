#pragma once
// A streaming digest of the TLS library for one algorithm: the common body of XMD5 and Sha256.
#include <cstddef>
#include <cstdint>

struct evp_md_ctx_st;
struct evp_md_st;

class EvpDigest {
 public:
  explicit EvpDigest(const evp_md_st* algorithm);
  ~EvpDigest();
  EvpDigest(const EvpDigest&) = delete;
  EvpDigest& operator=(const EvpDigest&) = delete;

  void Start();
  void Add(const void* bytes, size_t count);
  // Writes the digest (the algorithm's size) to `out`.
  void Finish(std::uint8_t* out);

 private:
  evp_md_ctx_st* ctx_;
  const evp_md_st* algorithm_;
};

/*
 * Wraps one OpenSSL digest context: the constructor allocates and starts it, Add feeds bytes,
 * Finish writes the result, and Start must precede the next message.
 */
#include "tq_common/evp_digest.h"

#include <openssl/evp.h>

#include <new>

EvpDigest::EvpDigest(const evp_md_st* algorithm) : ctx_(EVP_MD_CTX_new()), algorithm_(algorithm) {
  if (ctx_ == nullptr) throw std::bad_alloc();
  Start();
}

EvpDigest::~EvpDigest() { EVP_MD_CTX_free(ctx_); }

void EvpDigest::Start() { EVP_DigestInit_ex(ctx_, algorithm_, nullptr); }

void EvpDigest::Add(const void* bytes, size_t count) { EVP_DigestUpdate(ctx_, bytes, count); }

void EvpDigest::Finish(std::uint8_t* out) { EVP_DigestFinal_ex(ctx_, out, nullptr); }

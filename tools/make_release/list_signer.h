#pragma once
// Signs update lists with an Ed25519 private key (a PEM file, as `openssl genpkey -algorithm
// ed25519` writes it) through the TLS library. The launcher of a deployment that pins the
// matching public key (VEXA_UPDATE_LIST_KEY) installs only lists whose detached signature,
// <list>.sig, verifies; both travel as Base64 of their raw bytes.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace release {

class ListSigner {
 public:
  // The key in `pem_file`; refuses (ReleaseError) a file that holds no Ed25519 private key.
  explicit ListSigner(const std::filesystem::path& pem_file);
  ~ListSigner();
  ListSigner(ListSigner&&) noexcept;
  ListSigner& operator=(ListSigner&&) noexcept;

  // The signature of `bytes` as Base64 (no line breaks).
  std::string Sign(std::string_view bytes) const;
  // The public key as Base64 of its 32 bytes: the value a deployment pins.
  std::string PublicKey() const;

 private:
  struct KeyFree {
    void operator()(evp_pkey_st* key) const;
  };
  std::unique_ptr<evp_pkey_st, KeyFree> key_;
};

}  // namespace release

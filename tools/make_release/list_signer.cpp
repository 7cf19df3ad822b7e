/*
 * Loads an Ed25519 private key from a PEM file and uses it through OpenSSL to sign bytes and to
 * give the matching public key. The constructor settles that the key is present and of the right
 * type, so Sign and PublicKey rely on key_ without checking again. Both return Base64 text and
 * throw std::runtime_error when OpenSSL fails.
 */
#include "list_signer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/file_system.h"
#include "release_error.h"
#include "tq_common/codec_helper.h"

namespace release {
namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string as_text(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

void ListSigner::KeyFree::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

ListSigner::ListSigner(const std::filesystem::path& pem_file) {
  const std::unique_ptr<std::FILE, FileClose> file(platform::open_file(platform::wide_path(pem_file), "rb"));
  if (!file) fail_io(pem_file, "cannot read the signing key", errno);
  // With no passphrase callback given, OpenSSL asks on the terminal when the PEM file is
  // encrypted.
  key_.reset(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
  if (!key_ || EVP_PKEY_get_id(key_.get()) != EVP_PKEY_ED25519)
    refuse(pem_file, "--sign-key: not an Ed25519 private key in PEM form (openssl genpkey -algorithm ed25519)");
}

ListSigner::~ListSigner() = default;
// A signer that was moved from holds no key; it may only be assigned to or destroyed.
ListSigner::ListSigner(ListSigner&&) noexcept = default;
ListSigner& ListSigner::operator=(ListSigner&&) noexcept = default;

std::string ListSigner::Sign(std::string_view bytes) const {
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  // An Ed25519 signature is always 64 bytes.
  std::vector<unsigned char> signature(64);
  size_t size = signature.size();
  // The digest stays null because Ed25519 hashes the message itself; OpenSSL therefore signs it in
  // one call, not piece by piece.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()) != 1)
    throw std::runtime_error("the TLS library could not sign the list");
  signature.resize(size);
  return base64_encode(as_text(signature), false);
}

std::string ListSigner::PublicKey() const {
  std::vector<unsigned char> key(32);
  size_t size = key.size();
  // size goes in as the room in the buffer and comes back as the length written.
  if (EVP_PKEY_get_raw_public_key(key_.get(), key.data(), &size) != 1)
    throw std::runtime_error("the TLS library could not give the public key");
  key.resize(size);
  return base64_encode(as_text(key), false);
}

}  // namespace release

#include "tq_common/signature.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

#include "tq_common/codec_helper.h"

namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kSignatureBytes = 64;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Base64 text as one line: blanks and line breaks around it dropped, and the breaks of text
// wrapped in lines (as common tools write it) joined. Anything else inside stays, to be refused.
std::string one_line(std::string_view text) {
  std::string line;
  for (const char c : trimmed(text)) {
    if (c != '\r' && c != '\n') line += c;
  }
  return line;
}

// The raw bytes of Base64 text, only when it decodes whole to exactly `size` bytes.
std::string decoded(std::string_view text, size_t size) {
  const std::string line = one_line(text);
  const std::string bytes = base64_decode(line, false);
  return bytes.size() == size && base64_encode(bytes, false) == line ? bytes : std::string();
}

}  // namespace

bool verify_ed25519(std::string_view public_key, std::string_view message, std::string_view signature) {
  const std::string key_bytes = decoded(public_key, kKeyBytes);
  const std::string signature_bytes = decoded(signature, kSignatureBytes);
  if (key_bytes.empty() || signature_bytes.empty()) return false;
  const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key_bytes.data()), key_bytes.size()));
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature_bytes.data()),
                          signature_bytes.size(), reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

/*
 * Converts bytes to and from hex and Base64, applies RC4 and computes a CRC-32. The RC4 calls
 * build on the hex calls: encryption ciphers a copy and writes it as hex, decryption decodes the
 * hex and runs the same cipher over it. Base64 goes through OpenSSL, and whole_groups first
 * reduces the text to the complete groups its block decoder takes. Bad input shows as a shorter or
 * empty result, not as an error code.
 */
#include "tq_common/codec_helper.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <memory>
#include <numeric>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class Rc4 {
 public:
  // The key must not be empty, as its size is the divisor below; both callers return early for an
  // empty one.
  explicit Rc4(std::string_view key) {
    std::iota(s_.begin(), s_.end(), std::uint8_t{0});
    std::uint8_t j = 0;
    for (size_t i = 0; i < s_.size(); ++i) {
      // The casts keep the sum modulo 256, as RC4 needs: 200 + 100 gives 44, which is again a
      // valid index.
      j = static_cast<std::uint8_t>(j + s_[i] + static_cast<std::uint8_t>(key[i % key.size()]));
      std::swap(s_[i], s_[j]);
    }
  }

  // XORs the keystream into the bytes in place. The state moves on with each byte, so undoing it
  // takes a new Rc4 with the same key, not a second call on this one.
  void apply(std::uint8_t* bytes, size_t count) {
    for (size_t n = 0; n < count; ++n) {
      i_ = static_cast<std::uint8_t>(i_ + 1);
      j_ = static_cast<std::uint8_t>(j_ + s_[i_]);
      std::swap(s_[i_], s_[j_]);
      bytes[n] ^= s_[static_cast<std::uint8_t>(s_[i_] + s_[j_])];
    }
  }

 private:
  std::array<std::uint8_t, 256> s_{};
  std::uint8_t i_ = 0;
  std::uint8_t j_ = 0;
};

std::uint8_t* as_bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

bool is_base64_digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Counts the "=" at the end: 2 for "QQ==", 1 for "QUI=", and the whole size when there is nothing
// else.
size_t padding(std::string_view groups) {
  const size_t last = groups.find_last_not_of('=');
  return last == std::string_view::npos ? groups.size() : groups.size() - last - 1;
}

// A last group holds "=" only at its end, once or twice.
bool well_padded(std::string_view group) {
  const size_t pad = padding(group);
  // The first "=" must belong to the run at the end. In "Q=I=" the run has length 1 and starts at
  // 3, but the first "=" is at 1, so the group fails. Without any "=", find gives npos, which
  // passes.
  return pad <= 2 && group.find('=') >= group.size() - pad;
}

// The whole four-character groups of `text` before its first character that is not Base64,
// with blanks and line breaks left out. Padding ends the data with the group that holds it;
// a group padded wrongly, and digits that do not fill a group, carry no whole bytes.
std::string whole_groups(std::string_view text) {
  std::string groups;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (!is_base64_digit(c) && c != '=') break;
    groups += c;
    if (groups.size() % 4 == 0 && groups.find('=', groups.size() - 4) != std::string::npos) break;
  }
  // Drops the digits of an unfinished group: 10 characters become 8.
  groups.resize(groups.size() - groups.size() % 4);
  if (!groups.empty() && !well_padded(std::string_view(groups).substr(groups.size() - 4)))
    groups.resize(groups.size() - 4);
  return groups;
}

}  // namespace

size_t hex_encode(char* out, size_t out_size, const std::uint8_t* bytes, size_t count) {
  if (out == nullptr || bytes == nullptr) return 0;
  // An odd size leaves its last character unused: room for 5 takes 2 bytes, as 4 digits.
  const size_t encoded = std::min(count, out_size / 2);
  for (size_t i = 0; i < encoded; ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
  }
  return encoded * 2;
}

size_t hex_decode(std::uint8_t* out, size_t out_size, const char* hex, size_t length) {
  if (out == nullptr || hex == nullptr) return 0;
  size_t written = 0;
  size_t i = 0;
  while (written < out_size) {
    while (i < length && hex[i] == ' ') ++i;
    if (i + 1 >= length) break;
    const int high = hex_value(hex[i]);
    const int low = hex_value(hex[i + 1]);
    // A space inside a pair is not skipped: for "4 1" the low digit is -1 and decoding stops.
    if (high < 0 || low < 0) break;
    out[written++] = static_cast<std::uint8_t>(high << 4 | low);
    i += 2;
  }
  return written;
}

std::string rc4_hex_encrypt(std::string_view bytes, std::string_view key) {
  if (bytes.empty() || key.empty()) return {};
  std::string cipher(bytes);
  Rc4(key).apply(as_bytes(cipher), cipher.size());
  std::string hex(cipher.size() * 2, '\0');
  hex_encode(hex.data(), hex.size(), as_bytes(cipher), cipher.size());
  return hex;
}

std::string rc4_hex_decrypt(std::string_view hex, std::string_view key) {
  if (hex.empty() || key.empty()) return {};
  // One byte per hex character is more than decoding can fill, so the resize cuts the text to the
  // bytes written.
  std::string plain(hex.size(), '\0');
  plain.resize(hex_decode(as_bytes(plain), plain.size(), hex.data(), hex.size()));
  Rc4(key).apply(as_bytes(plain), plain.size());
  return plain;
}

std::string base64_encode(std::string_view bytes, bool line_breaks) {
  if (bytes.empty()) return {};
  std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(),
                                                                       EVP_ENCODE_CTX_free);
  if (!ctx) return {};
  if (!line_breaks) {
    // Four characters for each started group of three bytes: 4 bytes need 8. The null that
    // EVP_EncodeBlock adds falls on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(as_bytes(text), reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return text;
  }
  // The streaming encoder ends every 64-character line with a newline.
  std::string text(bytes.size() * 2 + 66, '\0');
  int written = 0;
  int tail = 0;
  EVP_EncodeInit(ctx.get());
  if (EVP_EncodeUpdate(ctx.get(), as_bytes(text), &written,
                       reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size())) != 1)
    return {};
  // Final writes what Update still held back, right after the output so far, so the two counts add
  // up to the text's length.
  EVP_EncodeFinal(ctx.get(), as_bytes(text) + written, &tail);
  text.resize(static_cast<size_t>(written + tail));
  return text;
}

std::string base64_decode(std::string_view text, bool /*line_breaks*/) {
  // Blanks and line breaks are left out before decoding, so one call serves both layouts.
  const std::string groups = whole_groups(text);
  if (groups.empty()) return {};
  // Three bytes per group, less the padding: "QUI=" decodes to 3 bytes and is cut to the 2 of
  // "AB".
  std::string bytes(groups.size() / 4 * 3, '\0');
  const int decoded = EVP_DecodeBlock(as_bytes(bytes), reinterpret_cast<const unsigned char*>(groups.data()),
                                      static_cast<int>(groups.size()));
  if (decoded < 0) return {};
  // The block decoder gives padding as zero bytes.
  bytes.resize(static_cast<size_t>(decoded) - padding(groups));
  return bytes;
}

std::uint32_t crc32_text(const char* text) {
  if (text == nullptr) return 0;
  // zlib does the inversions itself, so 0 is the starting value, and an empty text gives 0.
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}

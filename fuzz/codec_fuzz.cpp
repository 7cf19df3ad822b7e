// The decoders of outside text: hex, RC4-in-hex and Base64 read any text within their bounds;
// what the encoders make decodes back to the bytes they were given.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tq_common/codec_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string key = input.ConsumeRandomLengthString(16);
  const bool line_breaks = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();

  // A buffer that is exactly as large as the decoder may fill: ASan sees a write past it.
  std::vector<std::uint8_t> out(text.size() / 2);
  const size_t decoded = hex_decode(out.data(), out.size(), text.data(), text.size());
  fuzz::check(decoded <= out.size(), "hex_decode writes within its buffer");
  std::string hex(decoded * 2, '\0');
  fuzz::check(hex_encode(hex.data(), hex.size(), out.data(), decoded) == hex.size(), "hex_encode fills its buffer");
  std::vector<std::uint8_t> again(decoded);
  fuzz::check(hex_decode(again.data(), again.size(), hex.data(), hex.size()) == decoded &&
                  std::equal(again.begin(), again.end(), out.begin()),
              "hex decodes back to the bytes it encoded");

  rc4_hex_decrypt(text, key);
  const std::string cipher = rc4_hex_encrypt(text, key);
  if (!text.empty() && !key.empty()) {
    fuzz::check(cipher.size() == text.size() * 2, "RC4 hex has two digits per byte");
    fuzz::check(rc4_hex_decrypt(cipher, key) == text, "RC4 hex decrypts back to the plain bytes");
  }

  base64_decode(text, line_breaks);
  fuzz::check(base64_decode(base64_encode(text, line_breaks), line_breaks) == text,
              "Base64 decodes back to the bytes it encoded");
  crc32_text(text.c_str());
  return 0;
}

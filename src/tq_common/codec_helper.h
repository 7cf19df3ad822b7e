#pragma once
// Hexadecimal, the launcher's RC4-in-hex cipher, Base64 and CRC-32. Hex output is upper-case,
// two digits per byte, high nibble first. Nothing here logs or throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writes two digits per byte while they fit in `out_size` (at most out_size / 2 bytes are
// encoded; no terminator); returns the number of digits written.
size_t hex_encode(char* out, size_t out_size, const std::uint8_t* bytes, size_t count);

// Decodes pairs of hex digits (either case) while input remains and `out` has room; spaces
// before a pair are skipped. Decoding stops at a lone last digit or at a character that is
// neither a hex digit nor a space. Returns the number of bytes written.
size_t hex_decode(std::uint8_t* out, size_t out_size, const char* hex, size_t length);

// Standard RC4 (no keystream bytes dropped) from a fresh key schedule at every call, with the
// key's bytes as given. Encrypt returns the ciphertext as hex, exactly twice as many digits as
// input bytes; decrypt takes such hex and returns the plain bytes. Both are empty when the
// input or the key is empty, and decrypt also when nothing decodes.
std::string rc4_hex_encrypt(std::string_view bytes, std::string_view key);
std::string rc4_hex_decrypt(std::string_view hex, std::string_view key);

// RFC 4648 Base64 with "=" padding. With line_breaks the encoder breaks lines every
// 64 characters; without, it gives one line. The decoder accepts both (it skips blanks and
// line breaks) and returns what it decoded before the first character that is not Base64:
// the bytes of every whole four-character group before it. Padding ends the data; a group
// padded wrongly or cut short gives nothing.
std::string base64_encode(std::string_view bytes, bool line_breaks);
std::string base64_decode(std::string_view text, bool line_breaks);

// CRC-32 (reflected 0xEDB88320, initial all ones, result inverted) of a zero-terminated text;
// 0 for a null text.
std::uint32_t crc32_text(const char* text);

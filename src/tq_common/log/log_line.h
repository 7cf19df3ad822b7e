#pragma once
// One line of the daily log (without its line end) in the two forms the logger writes, and
// the recognition of both, which the log decoder relies on. Every line has a header,
//   [name][label][YYYY/MM/DD HH:MM:SS.mmm][tid   4120][file][function][line]
// and a message, which may be empty and may hold any bytes.
#include <optional>
#include <string>
#include <string_view>

// Plain form: the header, one space, the message.
std::string plain_log_line(std::string_view header, std::string_view message);

// Enciphered form: the header and the message, each enciphered on its own with
// rc4_hex_encrypt under `key`, joined by "-". An empty message gives an empty second block.
std::string enciphered_log_line(std::string_view header, std::string_view message, std::string_view key);

// True when `line` is in plain form: a header followed by a space.
bool is_plain_log_line(std::string_view line);

// The plain form of an enciphered line. Nullopt when `line` is not two blocks of upper-case
// hex digit pairs joined by "-", or when its first block does not decipher under `key` to a
// header (the sign of a wrong key).
std::optional<std::string> decipher_log_line(std::string_view line, std::string_view key);

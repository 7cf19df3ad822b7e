#include "tq_common/log/log_line.h"

#include <algorithm>

#include "tq_common/codec_helper.h"

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "0" stands for any digit.
bool matches_pattern(std::string_view text, std::string_view pattern) {
  return text.size() == pattern.size() &&
         std::equal(text.begin(), text.end(), pattern.begin(),
                    [](char c, char p) { return p == '0' ? is_digit(c) : c == p; });
}

// "[name][label]" followed by the time and the opening of the thread id: name and label are
// free text, so they are recognised only by their brackets.
bool valid_up_to_thread_id(std::string_view text, size_t thread_mark) {
  constexpr std::string_view kTime = "[0000/00/00 00:00:00.000";
  if (thread_mark < kTime.size() + 4) return false;  // at least "[][]"
  const std::string_view names = text.substr(0, thread_mark - kTime.size());
  return names.front() == '[' && names.back() == ']' && names.find("][") != names.npos &&
         matches_pattern(text.substr(thread_mark - kTime.size(), kTime.size()), kTime);
}

// The thread id is right-aligned in at least 7 columns: spaces, then a number.
size_t thread_id_end(std::string_view text, size_t from) {
  size_t at = text.find_first_not_of(' ', from);
  if (at < text.size() && text[at] == '-') ++at;
  const size_t digits_from = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at > digits_from && at - from >= 7 ? at : text.npos;
}

// End of the "][line]" that closes a header whose file field starts at `from`; the first one
// found, as file and function names hold no such run.
size_t line_field_end(std::string_view text, size_t from) {
  for (size_t at = text.find("][", from); at != text.npos; at = text.find("][", at + 1)) {
    size_t end = at + 2;
    if (end < text.size() && text[end] == '-') ++end;
    const size_t digits_from = end;
    while (end < text.size() && is_digit(text[end])) ++end;
    if (end > digits_from && end < text.size() && text[end] == ']') return end + 1;
  }
  return text.npos;
}

// Length of the header at the start of `text`, or npos when it does not start with one.
size_t header_length(std::string_view text) {
  constexpr std::string_view kThreadMark = "][tid";
  const size_t mark = text.find(kThreadMark);
  if (mark == text.npos || !valid_up_to_thread_id(text, mark)) return text.npos;
  const size_t id_end = thread_id_end(text, mark + kThreadMark.size());
  if (id_end == text.npos || text.substr(id_end, 2) != "][") return text.npos;
  return line_field_end(text, id_end + 1);
}

bool is_hex_block(std::string_view block) {
  return block.size() % 2 == 0 && std::all_of(block.begin(), block.end(), [](char c) {
           return is_digit(c) || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

std::string plain_log_line(std::string_view header, std::string_view message) {
  std::string line;
  line.reserve(header.size() + 1 + message.size());
  return line.append(header).append(1, ' ').append(message);
}

std::string enciphered_log_line(std::string_view header, std::string_view message, std::string_view key) {
  return rc4_hex_encrypt(header, key) + '-' + rc4_hex_encrypt(message, key);
}

bool is_plain_log_line(std::string_view line) {
  const size_t length = header_length(line);
  return length < line.size() && line[length] == ' ';
}

std::optional<std::string> decipher_log_line(std::string_view line, std::string_view key) {
  const size_t dash = line.find('-');
  if (dash == line.npos) return std::nullopt;
  const std::string_view header_hex = line.substr(0, dash);
  const std::string_view message_hex = line.substr(dash + 1);
  if (header_hex.empty() || !is_hex_block(header_hex) || !is_hex_block(message_hex)) return std::nullopt;
  const std::string header = rc4_hex_decrypt(header_hex, key);
  if (header_length(header) != header.size()) return std::nullopt;
  return plain_log_line(header, rc4_hex_decrypt(message_hex, key));
}

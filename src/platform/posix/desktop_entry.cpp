/*
 * Writes and checks text for desktop entries. An Exec argument passes through
 * desktop_exec_argument first and the whole value through desktop_entry_value afterwards, which
 * doubles the backslashes set by the first step.
 */
#include "platform/posix/desktop_entry.h"

#include <algorithm>

namespace platform {

std::string desktop_entry_value(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  // Only the first blank needs this; blanks after it are kept as they are.
  if (out.starts_with(' ')) out.replace(0, 1, "\\s");
  return out;
}

std::string desktop_exec_argument(std::string_view arg) {
  constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
  const bool quoted = arg.find_first_of(kReserved) != std::string_view::npos;
  std::string out = quoted ? "\"" : "";
  for (const char c : arg) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
    // The argument `5% $x` comes out as `"5%% \$x"`, quotes included.
    if (c == '%') out += '%';
  }
  return quoted ? out + '"' : out;
}

bool is_desktop_entry_text(std::string_view text) {
  return std::ranges::none_of(text, [](char c) {
    // Bytes of UTF-8 sequences can be negative as char and would pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f;
  });
}

bool desktop_entry_has_line(std::string_view entry, std::string_view line) {
  bool in_main_group = false;
  while (!entry.empty()) {
    const size_t end = std::min(entry.find('\n'), entry.size());
    const std::string_view current = entry.substr(0, end);
    if (current.starts_with('[')) {
      in_main_group = current == "[Desktop Entry]";
    } else if (in_main_group && current == line) {
      return true;
    }
    // The last line may lack a line break; end + 1 would then lie past the text.
    entry.remove_prefix(std::min(end + 1, entry.size()));
  }
  return false;
}

}  // namespace platform

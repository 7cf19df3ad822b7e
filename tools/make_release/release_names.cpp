/*
 * Decides which names may be published and makes untrusted bytes fit for messages. name_problem
 * checks the whole name, then hands its parts to component_problem, and the first problem found is
 * returned. Both it and printable rely on the same UTF-8 test.
 */
#include "release_names.h"

#include <algorithm>
#include <unordered_map>

#include "tq_common/string_helper.h"

namespace release {
namespace {

// Valid means that the bytes survive the trip to wide characters and back unchanged.
bool is_valid_utf8(std::string_view bytes) { return wide_to_utf8(utf8_to_wide(bytes)) == bytes; }

bool is_forbidden_on_windows(unsigned char c) {
  return c < 0x20 || c == 0x7f || std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

std::optional<std::string> component_problem(std::string_view component) {
  // "a//b" has an empty middle part, and "a/" an empty last one, because name_problem looks once
  // more after the final slash.
  if (component.empty()) return "it has an empty folder name (\"//\" or a final \"/\")";
  if (component == "." || component == "..") return "it has a \".\" or \"..\" component, which the launcher drops";
  if (component.find('\\') != std::string_view::npos)
    return "its name contains \"\\\", which the launcher reads as a folder separator";
  if (std::any_of(component.begin(), component.end(), [](char c) { return is_forbidden_on_windows(static_cast<unsigned char>(c)); }))
    return "its name contains a control character or one of < > : \" | ? *, which Windows does not allow";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> name_problem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.front() == '/') return "it is an absolute name, which the launcher drops";
  if (name.size() >= 2 && name[1] == ':') return "it has a drive prefix (\"C:\"), which the launcher drops";
  if (!is_valid_utf8(name)) return "its name is not valid UTF-8";
  for (size_t start = 0;;) {
    const size_t cut = name.find('/', start);
    if (auto problem = component_problem(name.substr(start, cut - start))) return problem;
    if (cut == std::string_view::npos) return std::nullopt;
    start = cut + 1;
  }
}

std::optional<std::pair<size_t, size_t>> case_collision(const std::vector<std::string>& names) {
  std::unordered_map<std::string, size_t> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    // emplace keeps the entry already there, so its value is the earlier position: "A.txt", "b",
    // "a.txt" gives 0 and 2.
    const auto [at, fresh] = seen.emplace(to_lower(names[i]), i);
    if (!fresh) return std::pair(at->second, i);
  }
  return std::nullopt;
}

// A lone byte E9 becomes \xE9 and a newline \x0A, while valid multi-byte characters are copied
// whole.
std::string printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const auto escape = [&](unsigned char c) { out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15]; };
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The length of the sequence a lead byte announces; a sequence counts only when it is valid.
    const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // When the sequence is cut short or invalid, just its lead byte is escaped and the scan moves
    // on by one, so C3 followed by "A" gives \xC3A and the letter is kept.
    if (length > 1 && i + length <= bytes.size() && is_valid_utf8(bytes.substr(i, length))) {
      out += bytes.substr(i, length);
      i += length;
      continue;
    }
    if (length == 1 && c >= 0x20 && c != 0x7f)
      out += static_cast<char>(c);
    else
      escape(c);
    ++i;
  }
  return out;
}

std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  // u8string holds char8_t, which does not convert to std::string, so the bytes are copied one by
  // one.
  return {name.begin(), name.end()};
}

}  // namespace release

#include "platform/command_line.h"

#include "platform/module.h"

namespace platform {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Reads element 0 from the front of `rest` and leaves `rest` at the first argument.
std::wstring take_program_name(std::wstring_view& rest) {
  std::wstring name;
  size_t end = 0;
  if (!rest.empty() && rest.front() == L'"') {
    end = rest.find(L'"', 1);
    name = rest.substr(1, end == std::wstring_view::npos ? std::wstring_view::npos : end - 1);
    end = end == std::wstring_view::npos ? rest.size() : end + 1;
  } else {
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    name = rest.substr(0, end);
  }
  rest.remove_prefix(end);
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  return name;
}

// Reads one argument from the front of `rest` (which starts at a non-blank).
std::wstring take_argument(std::wstring_view& rest) {
  std::wstring arg;
  bool quoted = false;
  size_t i = 0;
  while (i < rest.size() && (quoted || !is_blank(rest[i]))) {
    size_t slashes = 0;
    while (i < rest.size() && rest[i] == L'\\') ++slashes, ++i;
    if (i < rest.size() && rest[i] == L'"') {
      arg.append(slashes / 2, L'\\');
      if (slashes % 2 == 1) {
        arg += L'"';
      } else if (quoted && i + 1 < rest.size() && rest[i + 1] == L'"') {
        arg += L'"';
        quoted = false;
        ++i;
      } else {
        quoted = !quoted;
      }
      ++i;
    } else if (slashes > 0) {
      arg.append(slashes, L'\\');
    } else {
      arg += rest[i++];
    }
  }
  rest.remove_prefix(i);
  return arg;
}

// A name that opens with no quote and holds no blank is read literally, quotes and all; any
// other is quoted, and as a quoted name ends at the next quote, its own quotes are left out.
std::wstring quote_program_name(const std::wstring& name) {
  if (!name.empty() && name.front() != L'"' && name.find_first_of(L" \t") == std::wstring::npos) return name;
  std::wstring bare = name;
  std::erase(bare, L'"');
  return L"\"" + bare + L"\"";
}

std::wstring quote_argument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stay.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    out += c;
    slashes = 0;
  }
  out.append(slashes * 2, L'\\');  // before the closing quote
  return out + L"\"";
}

}  // namespace

std::vector<std::wstring> split_command_line(std::wstring_view line) {
  if (line.empty()) return {module_path()};
  std::vector<std::wstring> args{take_program_name(line)};
  while (!line.empty()) {
    args.push_back(take_argument(line));
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  }
  return args;
}

std::wstring join_command_line(const std::vector<std::wstring>& args) {
  std::wstring line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += L' ';
    line += i == 0 ? quote_program_name(args[i]) : quote_argument(args[i]);
  }
  return line;
}

}  // namespace platform

// The Windows command-line rules: any line splits without harm, a split line joins into a line
// that splits the same way, and joining any elements gives a line that splits back to them.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/command_line.h"

namespace {

// The element as the join can keep it: a program name holds no quote.
std::wstring as_program_name(std::wstring element) {
  std::erase(element, L'"');
  return element;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Wide characters from the bytes: ASCII covers the blanks, quotes and backslashes that
  // matter; a high bit adds a character beyond it.
  std::wstring line;
  for (const std::uint8_t byte : std::basic_string_view<std::uint8_t>(data, size))
    line.push_back(byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(0x4E00 + byte));
  if (line.empty()) return 0;  // the running executable's path: not a property of the line

  const std::vector<std::wstring> split = platform::split_command_line(line);
  fuzz::check(!split.empty(), "a non-empty line splits into at least the program name");
  fuzz::check(platform::split_command_line(platform::join_command_line(split)) == split,
              "a split line joins into a line that splits the same way");

  // The same characters cut into elements at each U+0001: any elements, empty ones too, with
  // blanks, quotes and backslashes anywhere.
  std::vector<std::wstring> elements(1);
  for (const wchar_t c : line) {
    if (c == L'\x01') {
      elements.emplace_back();
    } else {
      elements.back() += c;
    }
  }
  elements[0] = as_program_name(elements[0]);
  fuzz::check(platform::split_command_line(platform::join_command_line(elements)) == elements,
              "joined elements split back to themselves");
  return 0;
}

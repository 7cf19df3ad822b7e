/*
 * Runs a program with its output captured, cuts one row out of such output, and reads an adapter's
 * name and permanent MAC through the platform layer. wmic_query captures into a local buffer
 * through run_and_capture, lets data_row pick the row and copies that out with a terminator. An
 * output without a usable row gives length 0, and an adapter that cannot be read gives false.
 */
#include "tq_common/device/hardware_probe.h"

#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/captured_run.h"
#include "platform/command_line.h"
#include "platform/network_adapter.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

constexpr size_t kCommandLineRoom = 4096;
constexpr size_t kDirectoryRoom = 1024;
constexpr size_t kCaptureBuffer = 4096;

std::wstring default_working_dir(std::wstring_view program) {
  const std::wstring parent = get_parent_path(program);
  // A parent path loses its last character here; a program without one runs in the module
  // directory.
  return parent.empty() ? get_module_dir() : parent.substr(0, parent.size() - 1);
}

// The cast matters where char is signed: a byte of 0x80 or more would reach isspace as a negative
// value, which is undefined.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first data row of a query program's output: between the first and the second line
// feed, white space trimmed; empty when a line feed is missing or fewer than two characters
// remain.
std::string_view data_row(std::string_view output) {
  const size_t first = output.find('\n');
  if (first == output.npos) return {};
  const size_t second = output.find('\n', first + 1);
  if (second == output.npos) return {};
  // For "Name\r\nX1 \r\n" this cuts out "X1 \r", which the trimming turns into "X1".
  std::string_view row = output.substr(first + 1, second - first - 1);
  while (!row.empty() && is_space(row.front())) row.remove_prefix(1);
  while (!row.empty() && is_space(row.back())) row.remove_suffix(1);
  return row.size() < 2 ? std::string_view() : row;
}

}  // namespace

size_t run_and_capture(char* buffer, size_t size, const wchar_t* working_dir, const wchar_t* program,
                       const wchar_t* args, bool show_window, std::chrono::milliseconds timeout) {
  if (buffer == nullptr || size == 0 || program == nullptr) return 0;
  try {
    std::wstring command_line = platform::join_command_line({program});
    command_line += L' ';
    // Appended as it stands, so the caller must already have quoted what needs quoting.
    if (args != nullptr) command_line += args;
    const std::wstring dir = working_dir != nullptr ? std::wstring(working_dir) : default_working_dir(program);
    // The directory limit applies to the default directory only, not to one the caller passed.
    if (command_line.size() >= kCommandLineRoom || (working_dir == nullptr && dir.size() >= kDirectoryRoom)) return 0;
    return platform::run_and_capture(std::span(buffer, size), command_line, dir, show_window, timeout);
  } catch (...) {
    return 0;
  }
}

size_t wmic_query(char* buffer, size_t size, const char* query, std::chrono::milliseconds timeout) {
  if (buffer == nullptr || size == 0) return 0;
  // Done before the query is checked, so a null query still leaves an empty string.
  buffer[0] = '\0';
  if (query == nullptr) return 0;
  std::array<char, kCaptureBuffer> output{};
  const std::wstring args = ansi_to_wide(query);
  const size_t captured =
      run_and_capture(output.data(), output.size() - 1, nullptr, L"wmic.exe", args.c_str(), false, timeout);
  // The output is single-byte text that ends at its first zero byte.
  const std::string_view row = data_row(std::string_view(output.data(), strnlen(output.data(), captured)));
  // One byte is kept for the terminator: with size 4, "ABCDEF" becomes "ABC" and the result is 3.
  const size_t length = std::min(row.size(), size - 1);
  row.copy(buffer, length);
  buffer[length] = '\0';
  return length;
}

bool get_adapter_name(std::string& name, size_t index) {
  auto found = platform::adapter_name(index);
  if (!found) return false;
  name = std::move(*found);
  return true;
}

bool get_permanent_mac(std::string& mac, const std::string& adapter) {
  const auto address = platform::permanent_mac(adapter);
  if (!address) return false;
  const auto& b = *address;
  // Bytes 0, 26 and 255 print as 00, 1A and FF.
  mac = string_format("%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return true;
}

/*
 * Lets tests see and drive Win32 windows on an X display under Wine. Pixels are read from a screen
 * dump file whose path the fixture's SetUp takes from the environment, and input comes from a
 * separately started xdotool process. The colour functions work out what a blended pixel should be
 * and compare it with the one shown.
 */
#include "win32_display.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tq_common/string_helper.h"
#include "ui/backend/win32_window.h"

namespace ui_test {

// Wine maps drive Z: to the Unix root, so /tmp/a becomes Z:\tmp\a.
std::wstring dos_path(const std::string& unix_path) {
  std::wstring path = L"Z:" + utf8_to_wide(unix_path);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::optional<std::uint32_t> XScreen::PixelAt(ui::Point pt) const {
  const auto pixels = Pixels(ui::Rect::FromSize(pt, {1, 1}));
  return pixels ? std::optional(pixels->front()) : std::nullopt;
}

// Opens the file anew on each call, so a repeated call sees the screen as it is by then. An
// unreadable header or a row past the file's end gives nullopt, not a partial result.
std::optional<std::vector<std::uint32_t>> XScreen::Pixels(const ui::Rect& rect) const {
  std::ifstream file(std::filesystem::path(path_), std::ios::binary);
  unsigned char header[100] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  // The header's fields are 32-bit big-endian numbers, whatever the machine's own order.
  const auto field = [&](int index) {
    const unsigned char* f = header + index * 4;
    return std::uint32_t{f[0]} << 24 | std::uint32_t{f[1]} << 16 | std::uint32_t{f[2]} << 8 | f[3];
  };
  const std::uint32_t header_size = field(0), bytes_per_line = field(12), colours = field(19);
  std::vector<unsigned char> row(static_cast<std::size_t>(rect.Width()) * 4);
  std::vector<std::uint32_t> pixels;
  for (int y = rect.top; y < rect.bottom; ++y) {
    // The pixels follow the header and a colour table of 12 bytes an entry.
    file.seekg(static_cast<std::streamoff>(header_size + colours * 12 + static_cast<std::uint32_t>(y) * bytes_per_line +
                                           static_cast<std::uint32_t>(rect.left) * 4));
    if (!file.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()))) return std::nullopt;
    // Bytes lie blue, green, red, unused; the result is 0xRRGGBB with a zero top byte.
    for (std::size_t i = 0; i < row.size(); i += 4)
      pixels.push_back(std::uint32_t{row[i + 2]} << 16 | std::uint32_t{row[i + 1]} << 8 | row[i]);
  }
  return pixels;
}

// The pixel is premultiplied, so only the ground is scaled: 0x80800000 over white gives 0xFF7F7F.
std::uint32_t over(std::uint32_t pixel, std::uint32_t ground) {
  const std::uint32_t alpha = pixel >> 24;
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t channel = (pixel >> shift & 0xFF) + ((ground >> shift & 0xFF) * (255 - alpha) + 127) / 255;
    result |= std::min<std::uint32_t>(channel, 255) << shift;
  }
  return result;
}

// Allows one step of rounding difference per channel and ignores the top byte.
bool about(std::optional<std::uint32_t> shown, std::uint32_t expected) {
  if (!shown) return false;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>(*shown >> shift & 0xFF), b = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - b) > 1) return false;
  }
  return true;
}

ui::Canvas striped(ui::Size size, const std::vector<std::uint32_t>& columns) {
  ui::Canvas canvas(size);
  // Equal vertical strips: with 4 colours over 200 pixels, x = 49 takes the first and x = 50 the
  // second. The list must not be empty.
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x)
      canvas.Row(y)[x] = columns[static_cast<std::size_t>(x) * columns.size() / static_cast<std::size_t>(size.cx)];
  return canvas;
}

// Does not wait for xdotool to finish: the caller must run its message loop until the input
// arrives.
void xdotool(const std::wstring& arguments) {
  const std::wstring tool = dos_path(std::getenv("VEXA_TEST_XDOTOOL"));
  std::wstring command = L"xdotool " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(tool.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process))
      << GetLastError();
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  if (process.hThread != nullptr) CloseHandle(process.hThread);
}

// The anchors keep "owner" from also matching "disabled_owner"; %1 in the actions is the window
// found.
void xdotool_on(const std::wstring& title, const std::wstring& actions) {
  xdotool(L"search --sync --onlyvisible --name ^" + title + L"$ " + actions);
}

namespace {

HWND handle_of(const ui::NativeWindow& window) { return dynamic_cast<const ui::Win32Window&>(window).Handle(); }

}  // namespace

bool is_enabled(const ui::NativeWindow& window) { return IsWindowEnabled(handle_of(window)) != FALSE; }

bool is_active(const ui::NativeWindow& window) {
  const HWND hwnd = handle_of(window);
  return GetForegroundWindow() == hwnd && GetActiveWindow() == hwnd;
}

ui::Point pointer_position() {
  POINT pt{};
  GetCursorPos(&pt);
  return {pt.x, pt.y};
}

void Win32Display::SetUp() {
  const char* screen = std::getenv("VEXA_TEST_SCREEN");
  // The skip leaves only this function, so a derived SetUp must check IsSkipped before going on.
  if (screen == nullptr) GTEST_SKIP() << "no X display of the test's own: run under tests/ui/composited_display";
  screen_ = std::make_unique<XScreen>(dos_path(screen));
}

}  // namespace ui_test

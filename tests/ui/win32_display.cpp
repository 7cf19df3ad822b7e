#include "win32_display.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tq_common/string_helper.h"

namespace ui_test {

std::wstring dos_path(const std::string& unix_path) {
  std::wstring path = L"Z:" + utf8_to_wide(unix_path);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::optional<std::uint32_t> XScreen::PixelAt(ui::Point pt) const {
  std::ifstream file(std::filesystem::path(path_), std::ios::binary);
  unsigned char header[100] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  const auto field = [&](int index) {
    const unsigned char* f = header + index * 4;
    return std::uint32_t{f[0]} << 24 | std::uint32_t{f[1]} << 16 | std::uint32_t{f[2]} << 8 | f[3];
  };
  const std::uint32_t header_size = field(0), bytes_per_line = field(12), colours = field(19);
  unsigned char pixel[4] = {};
  file.seekg(static_cast<std::streamoff>(header_size + colours * 12 + static_cast<std::uint32_t>(pt.y) * bytes_per_line +
                                         static_cast<std::uint32_t>(pt.x) * 4));
  if (!file.read(reinterpret_cast<char*>(pixel), sizeof pixel)) return std::nullopt;
  return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
}

std::uint32_t over(std::uint32_t pixel, std::uint32_t ground) {
  const std::uint32_t alpha = pixel >> 24;
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t channel = (pixel >> shift & 0xFF) + ((ground >> shift & 0xFF) * (255 - alpha) + 127) / 255;
    result |= std::min<std::uint32_t>(channel, 255) << shift;
  }
  return result;
}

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
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x)
      canvas.Row(y)[x] = columns[static_cast<std::size_t>(x) * columns.size() / static_cast<std::size_t>(size.cx)];
  return canvas;
}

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

void xdotool_on(const std::wstring& title, const std::wstring& actions) {
  xdotool(L"search --sync --onlyvisible --name ^" + title + L"$ " + actions);
}

void Win32Display::SetUp() {
  const char* screen = std::getenv("VEXA_TEST_SCREEN");
  if (screen == nullptr) GTEST_SKIP() << "no X display of the test's own: run under tests/ui/composited_display";
  screen_ = std::make_unique<XScreen>(dos_path(screen));
}

}  // namespace ui_test

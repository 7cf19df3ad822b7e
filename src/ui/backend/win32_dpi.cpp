#include "ui/backend/win32_dpi.h"

#include <shellscalingapi.h>

#include <string>

namespace ui {
namespace {

using SetAwarenessContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
using SetAwareness = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
using GetMonitorDpi = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);

// shcore.dll (Windows 8.1 on) from the system folder: a file of that name beside the program
// must not be loaded in its place where the system has none. Null where there is none.
HMODULE shcore() {
  static const HMODULE module = [] {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return HMODULE{};
    return LoadLibraryW((std::wstring(folder, length) + L"\\shcore.dll").c_str());
  }();
  return module;
}

// The entry point `name` of `module`, of the documented signature `Function`; null when absent.
template <typename Function>
Function entry(HMODULE module, const char* name) {
  return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                           : nullptr;
}

int system_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : USER_DEFAULT_SCREEN_DPI;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

void make_process_dpi_aware() {
  const auto set_context = entry<SetAwarenessContext>(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext");
  if (set_context != nullptr && set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  const auto set_awareness = entry<SetAwareness>(shcore(), "SetProcessDpiAwareness");
  if (set_awareness != nullptr && SUCCEEDED(set_awareness(PROCESS_PER_MONITOR_DPI_AWARE))) return;
  SetProcessDPIAware();
}

int monitor_dpi(HMONITOR monitor) {
  static const auto get_dpi = entry<GetMonitorDpi>(shcore(), "GetDpiForMonitor");
  UINT dpi_x = 0, dpi_y = 0;
  if (get_dpi != nullptr && SUCCEEDED(get_dpi(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x > 0)
    return static_cast<int>(dpi_x);
  return system_dpi();
}

}  // namespace ui

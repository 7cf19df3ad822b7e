/*
 * Feeds the toolkit's loop from a Win32 message queue: Wait sleeps until input arrives, Wake sets
 * the event or the deadline passes, and DispatchEvents then hands the queued messages to their
 * windows. Open makes the process DPI aware before its probe, the first window made here, and
 * returns null without a usable desktop or an event. Monitors and work areas are asked of the
 * system at each call, not cached.
 */
#include "ui/backend/win32_backend.h"

#include <windows.h>

#include <algorithm>

#include "ui/backend/win32_dpi.h"
#include "ui/backend/win32_window.h"

namespace ui {
namespace {

Rect rect_of(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // Returning TRUE goes on to the next monitor: one that cannot be read is left out and does not
  // end the list.
  if (GetMonitorInfoW(monitor, &info) == FALSE) return TRUE;
  auto& monitors = *reinterpret_cast<std::vector<Rect>*>(list);
  const Rect rect = rect_of(info.rcMonitor);
  // The system may enumerate the primary monitor at any position: A, primary, B becomes primary,
  // A, B.
  if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
    monitors.insert(monitors.begin(), rect);
  } else {
    monitors.push_back(rect);
  }
  return TRUE;
}

// Milliseconds from now to `deadline`, at least 0, rounded up: a wait never ends before it.
DWORD milliseconds_until(TimePoint deadline, TimePoint now) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  // The cap of one day, 86,400,000 ms, keeps a far deadline within a DWORD and clear of INFINITE;
  // Wait loops for the rest. With 0.2 ms left the result is 1, so Wait does not spin.
  return static_cast<DWORD>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

// Whether this desktop can hold windows at all: Wine without an X display, for one, makes none,
// and a modal dialog that never appears would wait for ever.
bool desktop_holds_windows() {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace

void Win32Backend::EventCloser::operator()(void* event) const { CloseHandle(event); }

std::unique_ptr<Win32Backend> Win32Backend::Open() {
  make_process_dpi_aware();
  if (!desktop_holds_windows()) return nullptr;
  // Auto-reset and unset at first: a Wake that comes before Wait is kept and ends that Wait at
  // once; several before it count as one.
  UniqueEvent wake(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!wake) return nullptr;
  return std::unique_ptr<Win32Backend>(new Win32Backend(std::move(wake)));
}

std::unique_ptr<NativeWindow> Win32Backend::CreateNativeWindow(const NativeWindowOptions& options,
                                                               NativeWindowClient& client) {
  return std::make_unique<Win32Window>(options, client);
}

std::vector<Rect> Win32Backend::Monitors() const {
  std::vector<Rect> monitors;
  EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) monitors.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  return monitors;
}

Rect Win32Backend::WorkArea(const Rect& monitor) const {
  const RECT rect{monitor.left, monitor.top, monitor.right, monitor.bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info) == FALSE) return monitor;
  return rect_of(info.rcWork);
}

int Win32Backend::ScreenDpi() const { return monitor_dpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

void Win32Backend::DispatchEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32Backend::Wait(std::optional<TimePoint> deadline) {
  HANDLE wake = wake_.get();
  DWORD result = 0;
  // The system's timer may end a time-out a little early: the deadline is what counts.
  do {
    const DWORD timeout = deadline ? milliseconds_until(*deadline, Now()) : INFINITE;
    result = MsgWaitForMultipleObjectsEx(1, &wake, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  } while (result == WAIT_TIMEOUT && deadline && Now() < *deadline);
}

void Win32Backend::Wake() { SetEvent(wake_.get()); }

}  // namespace ui

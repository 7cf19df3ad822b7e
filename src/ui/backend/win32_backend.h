#pragma once
// The backend on Windows, through Win32, whose headers stay inside the backend's own files:
// this header names none of them.
//
// The process is made DPI aware when the backend opens (per monitor where the system can,
// win32_dpi.h), so every size is in device pixels. Windows are layered popups
// (win32_window.h). The monitors are those the system enumerates, the primary one first, each
// with its work area (the task bar left out); the DPI is the primary monitor's.
//
// DispatchEvents hands every message in the thread's queue to its window; Wait sleeps in
// MsgWaitForMultipleObjectsEx on the queue (any input, even input seen before) and an
// auto-reset event that Wake sets, with the deadline as the time-out.
#include <memory>
#include <vector>

#include "ui/backend/backend.h"

namespace ui {

class Win32Backend : public Backend {
 public:
  // Null when this desktop can hold no window (Wine without an X display) or the wake event
  // cannot be made.
  static std::unique_ptr<Win32Backend> Open();

  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowOptions& options,
                                                   NativeWindowClient& client) override;
  std::vector<Rect> Monitors() const override;
  Rect WorkArea(const Rect& monitor) const override;
  int ScreenDpi() const override;
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void DispatchEvents() override;
  void Wait(std::optional<TimePoint> deadline) override;
  void Wake() override;

 private:
  struct EventCloser {
    void operator()(void* event) const;
  };
  using UniqueEvent = std::unique_ptr<void, EventCloser>;  // a Win32 event HANDLE

  explicit Win32Backend(UniqueEvent wake) : wake_(std::move(wake)) {}

  UniqueEvent wake_;
};

}  // namespace ui

/*
 * Stands in for a window system: windows hold a rectangle and take injected mouse input, and time
 * is either the steady clock or a virtual one that waiting moves forward. Wake and Wait share a
 * flag under a lock, so a wake that comes first is not lost.
 */
#include "ui/backend/headless_backend.h"

#include <algorithm>

namespace ui {

HeadlessWindow::HeadlessWindow(const NativeWindowOptions& options, NativeWindowClient& client)
    : options_(options), client_(client), rect_(Rect::FromSize({}, options.size)) {}

MouseInput HeadlessWindow::At(MouseInput::Kind kind, Point pt) const {
  // With the window's corner at (100, 50), the point (10, 5) is paired with (110, 55) on the
  // screen.
  return {kind, pt, {rect_.left + pt.x, rect_.top + pt.y}};
}

void HeadlessWindow::MoveMouse(Point pt) { Inject(At(MouseInput::Kind::kMove, pt)); }

void HeadlessWindow::Click(Point pt) {
  MoveMouse(pt);
  Inject(At(MouseInput::Kind::kLeftDown, pt));
  Inject(At(MouseInput::Kind::kLeftUp, pt));
}

HeadlessBackend::HeadlessBackend(Clock clock, std::vector<Rect> monitors, int dpi)
    : clock_(clock), monitors_(std::move(monitors)), dpi_(dpi), virtual_now_(std::chrono::hours(1)) {}

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(const NativeWindowOptions& options,
                                                                  NativeWindowClient& client) {
  return std::make_unique<HeadlessWindow>(options, client);
}

TimePoint HeadlessBackend::Now() const {
  return clock_ == Clock::kReal ? std::chrono::steady_clock::now() : virtual_now_;
}

void HeadlessBackend::Wait(std::optional<TimePoint> deadline) {
  std::unique_lock lock(lock_);
  if (clock_ == Clock::kVirtual && deadline) {
    // Nothing sleeps here: the clock jumps to the deadline, and max keeps it from running
    // backwards when that has passed. A pending wake leaves the time unchanged.
    if (!woken_) virtual_now_ = std::max(virtual_now_, *deadline);
  } else if (deadline) {
    woken_signal_.wait_until(lock, *deadline, [this] { return woken_; });
  } else {
    woken_signal_.wait(lock, [this] { return woken_; });
  }
  // Uses up the wake, so several wakes before one Wait count as one.
  woken_ = false;
}

void HeadlessBackend::Wake() {
  {
    std::lock_guard lock(lock_);
    woken_ = true;
  }
  woken_signal_.notify_one();
}

}  // namespace ui

/*
 * Runs the message loop over one backend and the windows registered with it. Posts go into the
 * locked queue and wake the backend; the loop takes them out and finds each window by its id. Each
 * nested run keeps its state in its own stack frame, and a quit marks the innermost one, which
 * leaves at its next check. The window map and the stack of runs have no lock, so they belong to
 * the loop thread.
 */
#include "ui/window/toolkit.h"

#include <algorithm>
#include <chrono>

#include "tq_common/log/file_logger.h"
#include "ui/backend/headless_backend.h"
#include "ui/backend/native_backend.h"
#include "ui/window/window_base.h"

namespace ui {

std::unique_ptr<Toolkit>& Toolkit::Instance() {
  static std::unique_ptr<Toolkit> toolkit;
  return toolkit;
}

Toolkit& Toolkit::Get() {
  auto& toolkit = Instance();
  if (!toolkit) {
    std::unique_ptr<Backend> backend = open_native_backend();
    const bool fallback = !backend;
    if (fallback) {
      LOG_WRITE(log_level::kWarn, "no display: windows are not shown");
      backend = std::make_unique<HeadlessBackend>(HeadlessBackend::Clock::kReal);
    }
    toolkit.reset(new Toolkit(std::move(backend), fallback));
  }
  return *toolkit;
}

void Toolkit::UseBackend(std::unique_ptr<Backend> backend) { Instance().reset(new Toolkit(std::move(backend), false)); }

int Toolkit::Run() { return RunUntil(std::nullopt); }

int Toolkit::RunFor(std::chrono::milliseconds duration) { return RunUntil(backend_->Now() + duration); }

void Toolkit::Quit(int code) {
  // With no run active the quit is dropped, not kept for a later run.
  if (runs_.empty()) return;
  runs_.back()->quit = true;
  runs_.back()->code = code;
}

void Toolkit::PostQuit(int code) { Post(0, 0, static_cast<WParam>(code), 0); }

void Toolkit::Post(int window_id, std::uint32_t message, WParam wparam, LParam lparam) {
  // Pushed before the wake, so that the woken loop finds the message.
  queue_.Push({window_id, message, wparam, lparam});
  backend_->Wake();
}

int Toolkit::AddWindow(WindowBase& window) {
  windows_[next_window_id_] = &window;
  return next_window_id_++;
}

void Toolkit::RemoveWindow(int window_id) { windows_.erase(window_id); }

WindowBase* Toolkit::FindWindow(int window_id) const {
  const auto found = windows_.find(window_id);
  return found != windows_.end() ? found->second : nullptr;
}

int Toolkit::RunUntil(std::optional<TimePoint> until) {
  RunState run;
  runs_.push_back(&run);
  while (!run.quit) {
    backend_->DispatchEvents();
    // Drains the queue, including what handlers post meanwhile. A quit stops the draining and
    // leaves the rest queued for the enclosing or next run.
    while (!run.quit) {
      const auto message = queue_.Pop();
      if (!message) break;
      Deliver(*message);
    }
    if (!run.quit) FireTimers();
    if (run.quit) break;
    PaintWindows();
    // Checked after painting, so even a zero duration gets one full round unless a quit comes
    // first; the code is then still 0.
    if (until && backend_->Now() >= *until) break;
    if (queue_.Empty()) backend_->Wait(NextDeadline(until));
  }
  runs_.pop_back();
  return run.code;
}

void Toolkit::Deliver(const PostedMessage& message) {
  if (message.window_id == 0) {
    // The cast through the signed LParam shows that a negative code survives: -1 is posted as all
    // ones and comes back as -1.
    Quit(static_cast<int>(static_cast<LParam>(message.wparam)));
  } else if (WindowBase* window = FindWindow(message.window_id)) {
    window->SendMessage(message.message, message.wparam, message.lparam);
  }
}

// Windows may come and go while timers fire, so each is looked up again by id.
void Toolkit::FireTimers() {
  const TimePoint now = backend_->Now();
  for (const int id : WindowIds())
    if (WindowBase* window = FindWindow(id)) window->GetPaintManager().FireTimers(now);
}

void Toolkit::PaintWindows() {
  for (const int id : WindowIds())
    if (WindowBase* window = FindWindow(id)) window->PaintPending();
}

// With a limit at 500 ms and timers due at 300 and 700 the result is 300; with neither limit nor
// timers it is empty.
std::optional<TimePoint> Toolkit::NextDeadline(std::optional<TimePoint> until) const {
  std::optional<TimePoint> deadline = until;
  for (const auto& [id, window] : windows_)
    if (const auto due = window->GetPaintManager().NextTimerDue()) deadline = deadline ? std::min(*deadline, *due) : *due;
  return deadline;
}

// A copy of the ids, since a handler that creates or destroys a window changes the map, which
// could invalidate a loop running over it.
std::vector<int> Toolkit::WindowIds() const {
  std::vector<int> ids;
  for (const auto& [id, window] : windows_) ids.push_back(id);
  return ids;
}

}  // namespace ui

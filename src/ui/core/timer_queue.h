#pragma once
// The control timers of one window. A timer belongs to a control and has an id of that
// control's choosing; it fires every period until it is killed, one event per due time (a
// timer that fell behind, because the thread was busy, fires once and starts over from now
// rather than firing the missed events in a burst).
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

class Control;

using TimePoint = std::chrono::steady_clock::time_point;

class TimerQueue {
 public:
  // Starts the timer, or restarts it when the control already has one with this id; it is
  // first due one period after `now`. Periods below 1 ms count as 1 ms.
  void Set(Control* control, int id, std::chrono::milliseconds period, TimePoint now);
  // False when the control had no such timer.
  bool Kill(Control* control, int id);
  void KillAll(Control* control);
  bool Has(Control* control, int id) const;

  std::optional<TimePoint> NextDue() const;
  // The earliest timer due at `now` (the first started among equals), scheduled for its next
  // period; nothing when no timer is due.
  std::optional<std::pair<Control*, int>> PopDue(TimePoint now);

 private:
  struct Timer {
    Control* control;
    int id;
    std::chrono::milliseconds period;
    TimePoint due;
    std::uint64_t order;
  };

  std::vector<Timer> timers_;
  std::uint64_t next_order_ = 0;
};

}  // namespace ui

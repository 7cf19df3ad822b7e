/*
 * Keeps the timers in an unsorted vector and scans it for each request. PopDue hands out one due
 * timer per call and reschedules it in place, so a caller repeats it with the same `now` until it
 * returns nothing.
 */
#include "ui/core/timer_queue.h"

#include <algorithm>

namespace ui {

void TimerQueue::Set(Control* control, int id, std::chrono::milliseconds period, TimePoint now) {
  Kill(control, id);
  // A zero period would leave the timer due at the same `now`, and a loop over PopDue would not
  // end.
  period = std::max(period, std::chrono::milliseconds(1));
  timers_.push_back({control, id, period, now + period, next_order_++});
}

bool TimerQueue::Kill(Control* control, int id) {
  return std::erase_if(timers_, [&](const Timer& t) { return t.control == control && t.id == id; }) > 0;
}

void TimerQueue::KillAll(Control* control) {
  std::erase_if(timers_, [&](const Timer& t) { return t.control == control; });
}

bool TimerQueue::Has(Control* control, int id) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.control == control && t.id == id; });
}

std::optional<TimePoint> TimerQueue::NextDue() const {
  if (timers_.empty()) return std::nullopt;
  return std::min_element(timers_.begin(), timers_.end(),
                          [](const Timer& a, const Timer& b) { return a.due < b.due; })
      ->due;
}

std::optional<std::pair<Control*, int>> TimerQueue::PopDue(TimePoint now) {
  auto earliest = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->due > now) continue;
    if (earliest == timers_.end() || std::pair(it->due, it->order) < std::pair(earliest->due, earliest->order))
      earliest = it;
  }
  if (earliest == timers_.end()) return std::nullopt;
  earliest->due += earliest->period;
  // With a period of 10, a timer due at 100 and popped at 105 is next due at 110 and keeps its
  // beat. Popped at 135, it would still be late at 110, so it moves to 145.
  if (earliest->due <= now) earliest->due = now + earliest->period;
  return std::pair(earliest->control, earliest->id);
}

}  // namespace ui

#pragma once
// What a control learns from its window: mouse input in device pixels of the window, and its
// own timers, and what a window learns from its controls: notifications such as a click.
#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

class Control;

enum class EventType { kMouseEnter, kMouseLeave, kMouseMove, kButtonDown, kButtonUp, kScrollWheel, kTimer };

struct Event {
  EventType type = EventType::kMouseMove;
  Point pt;          // mouse events: where the pointer is
  int timer_id = 0;  // kTimer: the id the control started the timer with
  int wheel = 0;     // kScrollWheel: +1 a notch away from the user (up), -1 towards
  bool handled = false;  // kScrollWheel: set by the control that used it
};

// A control's report to its window, such as "click" from a button.
struct Notification {
  std::wstring type;
  Control* sender = nullptr;
};

inline constexpr std::wstring_view kNotifyClick = L"click";

}  // namespace ui

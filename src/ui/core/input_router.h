#pragma once
// Turns a window's mouse input into control events. The control under the pointer is "hot":
// it gets kMouseEnter when the pointer comes and kMouseLeave when it goes. A left press
// captures the control under the pointer: it gets every move and the release, wherever the
// pointer is, until the button goes up. The wheel goes to the control under the pointer and
// up through its parents until one of them handles it.
#include "ui/controls/event.h"
#include "ui/core/mouse_input.h"

namespace ui {

class Control;

class InputRouter {
 public:
  // Delivers one input to the controls of the tree under `root` (null: nothing is there).
  void Route(Control* root, const MouseInput& input);
  // The control is going away: it is no longer hot or captured.
  void Forget(const Control* control);

 private:
  void SetHot(Control* control, Point pt);
  static void Send(Control* control, EventType type, Point pt);

  Control* hot_ = nullptr;
  Control* captured_ = nullptr;
};

}  // namespace ui

/*
 * Turns mouse input into events for controls, tracking which control is hot and which has captured
 * the mouse. A press captures the control under the pointer, which then gets moves and the release
 * even from outside its rectangle. During a capture, moves and a leave do not change the hot
 * control. Both are raw pointers, so a control has to be passed to Forget before it is destroyed.
 */
#include "ui/core/input_router.h"

#include "ui/controls/control.h"

namespace ui {

void InputRouter::Route(Control* root, const MouseInput& input) {
  Control* under = root != nullptr ? root->FindControlAt(input.pt) : nullptr;
  switch (input.kind) {
    case MouseInput::Kind::kMove:
      if (captured_ == nullptr) SetHot(under, input.pt);
      Send(captured_ != nullptr ? captured_ : hot_, EventType::kMouseMove, input.pt);
      break;
    case MouseInput::Kind::kLeftDown:
      SetHot(under, input.pt);
      captured_ = under;
      Send(captured_, EventType::kButtonDown, input.pt);
      break;
    case MouseInput::Kind::kLeftUp: {
      Control* target = captured_ != nullptr ? captured_ : under;
      captured_ = nullptr;
      Send(target, EventType::kButtonUp, input.pt);
      // The release may have changed the tree (a click can hide or show controls).
      SetHot(root != nullptr ? root->FindControlAt(input.pt) : nullptr, input.pt);
      break;
    }
    case MouseInput::Kind::kWheel:
      // The wheel climbs from the deepest control until one handles it: ScrollBar ignores it, so
      // its RichEdit parent scrolls.
      for (Control* c = under; c != nullptr; c = c->GetParent()) {
        Event event;
        event.type = EventType::kScrollWheel;
        event.pt = input.pt;
        event.wheel = input.wheel;
        c->DoEvent(event);
        if (event.handled) break;
      }
      break;
    case MouseInput::Kind::kLeave:
      if (captured_ == nullptr) SetHot(nullptr, input.pt);
      break;
  }
}

void InputRouter::Forget(const Control* control) {
  if (hot_ == control) hot_ = nullptr;
  if (captured_ == control) captured_ = nullptr;
}

void InputRouter::SetHot(Control* control, Point pt) {
  if (control == hot_) return;
  Control* previous = hot_;
  // Stored before either event goes out, so a handler that leads back here with the same control
  // changes nothing.
  hot_ = control;
  Send(previous, EventType::kMouseLeave, pt);
  Send(control, EventType::kMouseEnter, pt);
}

void InputRouter::Send(Control* control, EventType type, Point pt) {
  if (control == nullptr) return;
  Event event;
  event.type = type;
  event.pt = pt;
  control->DoEvent(event);
}

}  // namespace ui

/*
 * Turns mouse events into a look and a click. DoEvent reduces them to two flags, SetState stores
 * these and repaints only on a change, and painting picks the image from them. pushed_ lasts as
 * long as the press, even with the pointer outside, while the pushed look also needs hot_.
 */
#include "ui/controls/button.h"

#include "ui/core/paint_manager.h"

namespace ui {

std::wstring_view Button::GetClass() const { return L"ButtonUI"; }

Control* Button::GetInterface(std::wstring_view name) { return name == L"Button" ? this : Label::GetInterface(name); }

bool Button::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"normalimage") {
    normal_image_ = value;
  } else if (name == L"hotimage") {
    hot_image_ = value;
  } else if (name == L"pushedimage") {
    pushed_image_ = value;
  } else if (name == L"disabledimage") {
    disabled_image_ = value;
  } else {
    return Label::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

void Button::DoEvent(Event& event) {
  if (!IsEnabled()) return;
  switch (event.type) {
    case EventType::kMouseEnter:
      SetState(true, pushed_);
      break;
    case EventType::kMouseLeave:
      SetState(false, pushed_);
      break;
    case EventType::kButtonDown:
      SetState(true, true);
      break;
    case EventType::kMouseMove:
      // Held down, the button looks pushed only while the pointer is over it.
      if (pushed_) SetState(GetPos().Contains(event.pt), true);
      break;
    case EventType::kButtonUp: {
      // Worked out before SetState clears pushed_. A release over the button counts only if the
      // press began on it.
      const bool clicked = pushed_ && GetPos().Contains(event.pt);
      SetState(GetPos().Contains(event.pt), false);
      // Sent last, so that whoever receives the click finds the button already released.
      if (clicked && GetManager() != nullptr) GetManager()->SendNotify(this, kNotifyClick);
      break;
    }
    default:
      break;
  }
}

void Button::SetState(bool hot, bool pushed) {
  if (hot == hot_ && pushed == pushed_) return;
  hot_ = hot;
  pushed_ = pushed;
  Invalidate();
}

const std::wstring& Button::StateImage() const {
  const std::wstring* image = &normal_image_;
  if (!IsEnabled()) {
    image = &disabled_image_;
  } else if (IsPushed()) {
    image = &pushed_image_;
  } else if (hot_) {
    image = &hot_image_;
  }
  return image->empty() ? normal_image_ : *image;
}

void Button::PaintBackground(Painter& painter) {
  // The label's background goes first, so the state image lies over it.
  Label::PaintBackground(painter);
  DrawImage(painter, StateImage(), GetPos());
}

}  // namespace ui

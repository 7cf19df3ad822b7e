/*
 * Draws a value as a partly filled bar beneath a label's text. SetValue holds the value within the
 * range, and PaintForeground turns its share of that range into a rectangle for the fore image.
 * Attributes other than the bar's own pass to Label.
 */
#include "ui/controls/progress.h"

#include <algorithm>

#include "ui/attribute_values.h"

namespace ui {

std::wstring_view Progress::GetClass() const { return L"ProgressUI"; }

Control* Progress::GetInterface(std::wstring_view name) {
  return name == L"Progress" ? this : Label::GetInterface(name);
}

bool Progress::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"value") {
    SetValue(attr::ToInt(value, -attr::kMaxCount, attr::kMaxCount));
  } else if (name == L"min") {
    min_ = attr::ToInt(value, -attr::kMaxCount, attr::kMaxCount);
  } else if (name == L"max") {
    max_ = attr::ToInt(value, -attr::kMaxCount, attr::kMaxCount);
  } else if (name == L"hor") {
    horizontal_ = value != L"false";
  } else if (name == L"foreimage") {
    fore_image_ = value;
  } else {
    return Label::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

void Progress::SetValue(int value) {
  // std::clamp needs an upper bound that is not below the lower one, so a maximum under the
  // minimum counts as equal to it here.
  value = std::clamp(value, min_, std::max(min_, max_));
  if (value == value_) return;
  value_ = value;
  Invalidate();
}

void Progress::PaintForeground(Painter& painter) {
  if (max_ > min_ && value_ > min_) {
    const Rect& pos = GetPos();
    const double fraction = static_cast<double>(value_ - min_) / (max_ - min_);
    Rect filled = pos;
    if (horizontal_) {
      // Adding 0.5 rounds to the nearest pixel: 25 in a range of 0 to 100 on a 202 pixel track
      // gives 50.5, so 51 pixels are filled.
      filled.right = pos.left + static_cast<int>(pos.Width() * fraction + 0.5);
    } else {
      filled.top = pos.bottom - static_cast<int>(pos.Height() * fraction + 0.5);
    }
    DrawImage(painter, fore_image_, filled);
  }
  Label::PaintForeground(painter);
}

}  // namespace ui

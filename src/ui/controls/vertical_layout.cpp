/*
 * Stacks children in two passes: the first sums fixed heights and counts stretching children, the
 * second places them from the top down.
 */
#include "ui/controls/vertical_layout.h"

#include <algorithm>

namespace ui {

std::wstring_view VerticalLayout::GetClass() const { return L"VerticalLayoutUI"; }

Control* VerticalLayout::GetInterface(std::wstring_view name) {
  return name == L"VerticalLayout" ? this : Container::GetInterface(name);
}

void VerticalLayout::LayoutChildren(const Rect& rect) {
  int fixed = 0;
  int stretching = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const Control& child = *GetItemAt(i);
    // The second pass must leave out the same children, or the shares would not fit.
    if (child.IsFloat() || !child.IsVisible()) continue;
    if (child.GetFixedHeight() > 0) {
      fixed += Scale(child.GetFixedHeight());
    } else {
      ++stretching;
    }
  }
  // A height of 100 with 40 fixed and two stretching children gives 30 each; a remainder of the
  // division stays unused, and too little room gives 0.
  const int share = stretching > 0 ? std::max(0, rect.Height() - fixed) / stretching : 0;
  int top = rect.top;
  for (int i = 0; i < GetCount(); ++i) {
    Control& child = *GetItemAt(i);
    if (child.IsFloat()) {
      child.SetPos(FloatPos(child, rect));
      continue;
    }
    if (!child.IsVisible()) continue;
    const int height = child.GetFixedHeight() > 0 ? Scale(child.GetFixedHeight()) : share;
    child.SetPos({rect.left, top, rect.right, top + height});
    top += height;
  }
}

}  // namespace ui

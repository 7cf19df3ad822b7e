/*
 * Applies the selected index when children are laid out: both ways of choosing store it and ask
 * for an update, and LayoutChildren shows the matching page.
 */
#include "ui/controls/tab_layout.h"

#include "ui/attribute_values.h"

namespace ui {

std::wstring_view TabLayout::GetClass() const { return L"TabLayoutUI"; }

Control* TabLayout::GetInterface(std::wstring_view name) {
  return name == L"TabLayout" ? this : Container::GetInterface(name);
}

bool TabLayout::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name != L"selectedid") return Container::SetAttribute(name, value);
  // The pages may not exist yet while the layout is read: remember the choice.
  selected_ = attr::ToInt(value);
  NeedUpdate();
  return true;
}

bool TabLayout::SelectItem(int index) {
  if (GetItemAt(index) == nullptr) return false;
  selected_ = index;
  NeedUpdate();
  Invalidate();
  return true;
}

void TabLayout::LayoutChildren(const Rect& rect) {
  // Overrides any visibility a page was given itself, before the base places the pages. An index
  // that matches no child hides them all.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == selected_);
  Container::LayoutChildren(rect);
}

}  // namespace ui

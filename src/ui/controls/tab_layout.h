#pragma once
// A container that shows one of its children at a time, the selected page; the others are
// hidden. Layout attribute: selectedid (the page's index, 0 first).
#include "ui/controls/container.h"

namespace ui {

class TabLayout : public Container {
 public:
  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

  int GetCurSel() const { return selected_; }
  // Shows page `index` and hides the others; false (and no change) when there is no such page.
  bool SelectItem(int index);

 protected:
  void LayoutChildren(const Rect& rect) override;

 private:
  int selected_ = 0;
};

}  // namespace ui

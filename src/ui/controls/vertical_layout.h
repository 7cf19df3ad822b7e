#pragma once
// A container that stacks its children that are not float from top to bottom: a child with a
// fixed height gets that height (scaled), the others share what is left equally, and every one
// spans the container's width. Float children are placed as in any container.
#include "ui/controls/container.h"

namespace ui {

class VerticalLayout : public Container {
 public:
  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;

 protected:
  void LayoutChildren(const Rect& rect) override;
};

}  // namespace ui

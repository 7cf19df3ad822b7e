#pragma once
// A control that owns child controls and lays them out. The plain container gives every child
// that is not float its own whole rectangle; float children go to their fixed position
// relative to the container's top-left corner, with their fixed size (all scaled with the
// window's DPI). Subclasses change how the other children are placed.
//
// Children are drawn in order (later ones on top) and hit-tested in reverse order.
#include <memory>
#include <vector>

#include "ui/controls/control.h"

namespace ui {

class Container : public Control {
 public:
  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;

  // Takes the child and attaches it to this container's window.
  void Add(std::unique_ptr<Control> child);
  int GetCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`, or null out of range.
  Control* GetItemAt(int index) const;

  void Attach(PaintManager* manager, Control* parent) override;
  Control* FindControl(std::wstring_view name) override;
  Control* FindControlAt(Point pt) override;
  void SetPos(const Rect& rect) override;

 protected:
  // Places every child inside `rect`.
  virtual void LayoutChildren(const Rect& rect);
  // Where a float child goes inside `rect`.
  Rect FloatPos(const Control& child, const Rect& rect) const;
  void PaintChildren(Painter& painter, const Rect& dirty) override;

 private:
  std::vector<std::unique_ptr<Control>> children_;
};

}  // namespace ui

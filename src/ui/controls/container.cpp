/*
 * Holds child controls and passes attaching, searching, layout and painting down to them. The
 * order of children_ is the stacking order: painting runs forwards, so later children lie on top,
 * and hit testing runs backwards, so the topmost one answers first.
 */
#include "ui/controls/container.h"

namespace ui {

std::wstring_view Container::GetClass() const { return L"ContainerUI"; }

Control* Container::GetInterface(std::wstring_view name) {
  return name == L"Container" ? this : Control::GetInterface(name);
}

void Container::Add(std::unique_ptr<Control> child) {
  child->Attach(GetManager(), this);
  children_.push_back(std::move(child));
  NeedUpdate();
}

Control* Container::GetItemAt(int index) const {
  return index >= 0 && index < GetCount() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

void Container::Attach(PaintManager* manager, Control* parent) {
  Control::Attach(manager, parent);
  // Children added earlier get the new manager here, through the whole subtree.
  for (auto& child : children_) child->Attach(manager, this);
}

Control* Container::FindControl(std::wstring_view name) {
  if (Control* self = Control::FindControl(name)) return self;
  for (auto& child : children_)
    if (Control* found = child->FindControl(name)) return found;
  return nullptr;
}

Control* Container::FindControlAt(Point pt) {
  // A point the container itself rejects is not offered to its children.
  if (Control::FindControlAt(pt) == nullptr) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (Control* found = (*it)->FindControlAt(pt)) return found;
  return this;
}

void Container::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  LayoutChildren(rect);
}

void Container::LayoutChildren(const Rect& rect) {
  for (auto& child : children_) child->SetPos(child->IsFloat() ? FloatPos(*child, rect) : rect);
}

Rect Container::FloatPos(const Control& child, const Rect& rect) const {
  const Point xy = child.GetFixedXY();
  // Offsets are scaled, the rectangle is not: a rectangle at (100, 50) and an offset scaled to
  // (15, 30) give (115, 80).
  const Point origin{rect.left + Scale(xy.x), rect.top + Scale(xy.y)};
  return Rect::FromSize(origin, {Scale(child.GetFixedWidth()), Scale(child.GetFixedHeight())});
}

void Container::PaintChildren(Painter& painter, const Rect& dirty) {
  for (auto& child : children_) child->Paint(painter, dirty);
}

}  // namespace ui

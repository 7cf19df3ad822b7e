/*
 * Keeps a control's state and turns changes to it into requests to the window's manager. Setters
 * of layout inputs call NeedUpdate for a new layout, while those that only alter looks call
 * Invalidate to redraw the current rectangle. SetAttribute translates layout text into the same
 * setters. Paint fixes the drawing order and leaves each stage to a virtual hook for subclasses. A
 * control without a manager still stores its state, but its requests go nowhere.
 */
#include "ui/controls/control.h"

#include <algorithm>

#include "ui/attribute_values.h"
#include "ui/core/paint_manager.h"
#include "ui/render/painter.h"

namespace ui {

Control::~Control() {
  if (manager_ != nullptr) manager_->ForgetControl(this);
}

std::wstring_view Control::GetClass() const { return L"ControlUI"; }

Control* Control::GetInterface(std::wstring_view name) { return name == L"Control" ? this : nullptr; }

void Control::Attach(PaintManager* manager, Control* parent) {
  manager_ = manager;
  parent_ = parent;
}

Control* Control::FindControl(std::wstring_view name) { return name_ == name ? this : nullptr; }

Control* Control::FindControlAt(Point pt) { return visible_ && pos_.Contains(pt) ? this : nullptr; }

void Control::SetFloat(bool value) {
  float_ = value;
  NeedUpdate();
}

void Control::SetFixedXY(Point pt) {
  fixed_xy_ = pt;
  NeedUpdate();
}

void Control::SetFixedWidth(int width) {
  fixed_width_ = width;
  NeedUpdate();
}

void Control::SetFixedHeight(int height) {
  fixed_height_ = height;
  NeedUpdate();
}

void Control::SetPos(const Rect& rect) {
  // The old rectangle is invalidated before it is lost and the new one after, so a move redraws
  // both the uncovered and the newly covered area.
  Invalidate();
  pos_ = rect;
  Invalidate();
}

void Control::SetVisible(bool visible) {
  // Stopping on an unchanged value matters during layout: TabLayout sets its pages' visibility
  // from LayoutChildren, and a real change asks for another layout.
  if (visible_ == visible) return;
  visible_ = visible;
  NeedUpdate();
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Invalidate();
}

void Control::SetText(std::wstring_view text) {
  if (text_ == text) return;
  text_ = text;
  Invalidate();
}

void Control::SetBkImage(std::wstring_view image) {
  if (bk_image_ == image) return;
  bk_image_ = image;
  Invalidate();
}

void Control::SetBkColor(std::uint32_t colour) {
  bk_color_ = colour;
  Invalidate();
}

bool Control::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"name") {
    SetName(value);
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"float") {
    SetFloat(attr::ToBool(value));
  } else if (name == L"pos") {
    const Rect r = attr::ToRect(value);
    SetFixedXY({r.left, r.top});
    // Four numbers give the far corner too, hence the size.
    if (std::count(value.begin(), value.end(), L',') >= 3) {
      // "10,20,110,60" gives position 10,20 and size 100 by 40; a far corner left of the near one
      // is held at width 0. With only two numbers the size set before stays.
      SetFixedWidth(std::clamp(r.Width(), 0, attr::kMaxLength));
      SetFixedHeight(std::clamp(r.Height(), 0, attr::kMaxLength));
    }
  } else if (name == L"width") {
    SetFixedWidth(attr::ToLength(value));
  } else if (name == L"height") {
    SetFixedHeight(attr::ToLength(value));
  } else if (name == L"visible") {
    SetVisible(attr::ToBool(value));
  } else if (name == L"enabled") {
    SetEnabled(attr::ToBool(value));
  } else if (name == L"bkcolor") {
    SetBkColor(attr::ToColor(value));
  } else if (name == L"bkimage") {
    SetBkImage(value);
  } else {
    return false;
  }
  return true;
}

void Control::DoEvent(Event&) {}

void Control::Paint(Painter& painter, const Rect& dirty) {
  if (!visible_ || pos_.Intersect(dirty).IsEmpty()) return;
  // The clip keeps what the hooks draw, children included, inside this rectangle, and must be
  // popped before returning.
  painter.PushClip(pos_);
  PaintBackground(painter);
  PaintForeground(painter);
  PaintChildren(painter, dirty);
  painter.PopClip();
}

void Control::Invalidate() {
  if (manager_ != nullptr && visible_) manager_->Invalidate(pos_);
}

void Control::PaintBackground(Painter& painter) {
  // Colour 0 means no background fill, so whatever lies beneath stays visible.
  if (bk_color_ != 0) painter.FillRect(pos_, bk_color_);
  DrawImage(painter, bk_image_, pos_);
}

void Control::PaintForeground(Painter&) {}

void Control::PaintChildren(Painter&, const Rect&) {}

void Control::DrawImage(Painter& painter, std::wstring_view image, const Rect& dest) {
  if (image.empty() || manager_ == nullptr) return;
  const ImageCache::Drawing drawing = manager_->Images().ForDrawing(ImageSpec::Parse(image), dest.GetSize());
  painter.DrawImage(drawing.image, drawing.look, dest);
}

int Control::Scale(int value) const { return manager_ != nullptr ? manager_->Scale(value) : value; }

void Control::NeedUpdate() {
  if (manager_ != nullptr) manager_->NeedUpdate();
}

}  // namespace ui

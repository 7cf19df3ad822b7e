/*
 * Shows wrapped text that scrolls, either through an owned ScrollBar or through a position of its
 * own. Painting measures the text, and that height sets how far either one can scroll. The bar is
 * not a container's child, so this class itself attaches, places, hit-tests and paints it. The
 * wheel goes through ScrollTo, while dragging changes the bar directly, and the bar's callback
 * then redraws the box.
 */
#include "ui/controls/rich_edit.h"

#include <algorithm>

#include "ui/attribute_values.h"
#include "ui/core/paint_manager.h"

namespace ui {
namespace {

constexpr int kWheelLines = 3;

}  // namespace

RichEdit::RichEdit() : Label(TextStyle{HAlign::kLeft, VAlign::kTop, true}) {}

std::wstring_view RichEdit::GetClass() const { return L"RichEditUI"; }

Control* RichEdit::GetInterface(std::wstring_view name) {
  return name == L"RichEdit" ? this : Label::GetInterface(name);
}

bool RichEdit::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"vscrollbar") {
    if (attr::ToBool(value)) EnableScrollBar();
  } else if (name == L"readonly") {
    return attr::ToBool(value);
  } else if (name == L"hscrollbar" || name == L"autohscroll") {
    return !attr::ToBool(value);
  } else {
    return Label::SetAttribute(name, value);
  }
  return true;
}

void RichEdit::EnableScrollBar() {
  if (scroll_bar_) return;
  scroll_bar_ = std::make_unique<ScrollBar>();
  scroll_bar_->Attach(GetManager(), this);
  // The defaults come from the manager, so the box must be attached before this runs for the bar
  // to receive them.
  if (GetManager() != nullptr)
    for (const auto& [name, value] : GetManager()->DefaultAttributes(L"VScrollBar"))
      scroll_bar_->SetAttribute(name, value);
  scroll_bar_->SetOnScroll([this] { Invalidate(); });
  NeedUpdate();
}

void RichEdit::SetText(std::wstring_view text) {
  Label::SetText(text);
  ScrollTo(0);
}

void RichEdit::ScrollTo(int position) {
  if (scroll_bar_) {
    scroll_bar_->SetScrollPos(position);
    return;
  }
  // The limit uses the height from the last paint: with 500 pixels of text in a 200 pixel box, a
  // request for 400 becomes 300.
  own_scroll_ = std::clamp(position, 0, std::max(0, content_height_ - TextBox().Height()));
  Invalidate();
}

void RichEdit::DoEvent(Event& event) {
  if (event.type != EventType::kScrollWheel) return;
  // A line counts as one and a half font sizes: size 12 unscaled gives 18, so one notch moves 54
  // pixels. Wheel up is positive, hence subtracted to move towards the start.
  const int line = Scale(GetManager() != nullptr ? GetManager()->Fonts().Get(GetFont()).size : 12) * 3 / 2;
  ScrollTo(ScrollPos() - event.wheel * kWheelLines * line);
  // Set even when the text cannot move further, so the wheel does not go on to scroll an ancestor.
  event.handled = true;
}

void RichEdit::Attach(PaintManager* manager, Control* parent) {
  Label::Attach(manager, parent);
  if (scroll_bar_) scroll_bar_->Attach(manager, this);
}

Control* RichEdit::FindControlAt(Point pt) {
  if (Label::FindControlAt(pt) == nullptr) return nullptr;
  if (scroll_bar_ && scroll_bar_->GetRange() > 0 && scroll_bar_->GetPos().Contains(pt)) return scroll_bar_.get();
  return this;
}

void RichEdit::SetPos(const Rect& rect) {
  Label::SetPos(rect);
  if (scroll_bar_) scroll_bar_->SetPos({rect.right - Scale(scroll_bar_->GetFixedWidth()), rect.top, rect.right, rect.bottom});
}

Rect RichEdit::TextBox() const {
  Rect box = GetPos();
  // With the bar at 290 to 300 and no scaling, the text ends at 286.
  if (scroll_bar_ && scroll_bar_->GetRange() > 0) box.right = scroll_bar_->GetPos().left - Scale(4);
  return box;
}

void RichEdit::PaintForeground(Painter& painter) {
  if (GetManager() == nullptr) return;
  const Font& font = GetManager()->Fonts().Get(GetFont());
  content_height_ = painter.TextHeight(GetText(), font, GetPos().Width());
  if (scroll_bar_) {
    // The bar's room is only taken while it shows, so measure again when it does.
    scroll_bar_->SetContent(content_height_, GetPos().Height());
    if (scroll_bar_->GetRange() > 0) {
      content_height_ = painter.TextHeight(GetText(), font, TextBox().Width());
      scroll_bar_->SetContent(content_height_, GetPos().Height());
    }
  }
  painter.DrawText(GetText(), font, GetTextColor(), TextBox(), GetTextStyle(), ScrollPos());
}

void RichEdit::PaintChildren(Painter& painter, const Rect& dirty) {
  // Control::Paint calls this after PaintForeground, which has just updated the bar's range.
  if (scroll_bar_ && scroll_bar_->GetRange() > 0) scroll_bar_->Paint(painter, dirty);
}

}  // namespace ui

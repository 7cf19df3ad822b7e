/*
 * Draws a control's text with a font, colour and alignment set by attributes. Names it does not
 * know go on to Control, whose answer is returned unchanged. The font is kept as an id and looked
 * up in the manager's table at each paint.
 */
#include "ui/controls/label.h"

#include "ui/attribute_values.h"
#include "ui/core/paint_manager.h"

namespace ui {

std::wstring_view Label::GetClass() const { return L"LabelUI"; }

Control* Label::GetInterface(std::wstring_view name) {
  return name == L"Label" ? this : Control::GetInterface(name);
}

bool Label::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"font") {
    SetFont(attr::ToInt(value));
  } else if (name == L"textcolor") {
    SetTextColor(attr::ToColor(value));
  } else if (name == L"align") {
    // Anything other than center or right, even a misspelt word, means left; valign below falls
    // back to center in the same way.
    style_.h = value == L"center" ? HAlign::kCenter : value == L"right" ? HAlign::kRight : HAlign::kLeft;
  } else if (name == L"valign") {
    style_.v = value == L"top" ? VAlign::kTop : value == L"bottom" ? VAlign::kBottom : VAlign::kCenter;
  } else if (name == L"wordbreak") {
    style_.wrap = attr::ToBool(value);
  } else {
    return Control::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

void Label::SetFont(int id) {
  font_ = id;
  Invalidate();
}

void Label::SetTextColor(std::uint32_t colour) {
  text_colour_ = colour;
  Invalidate();
}

void Label::PaintForeground(Painter& painter) {
  if (GetManager() == nullptr) return;
  painter.DrawText(GetText(), GetManager()->Fonts().Get(font_), text_colour_, GetPos(), style_);
}

}  // namespace ui

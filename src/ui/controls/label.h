#pragma once
// A control that shows its text over its background.
//
// Layout attributes, besides the control's:
//   font       an id of the window's font table (-1, the default font, when absent)
//   textcolor  "#AARRGGBB" (opaque black when absent)
//   align      left | center | right
//   valign     top | center | bottom
//   wordbreak  "true" breaks the text into lines at the control's width (a control less than
//              two lines high keeps one line, clipped: a second line would not show)
// A label is one vertically centred, left-aligned line unless told otherwise.
#include "ui/controls/control.h"
#include "ui/render/painter.h"

namespace ui {

class Label : public Control {
 public:
  Label() = default;

  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

  int GetFont() const { return font_; }
  void SetFont(int id);
  std::uint32_t GetTextColor() const { return text_colour_; }
  void SetTextColor(std::uint32_t colour);
  const TextStyle& GetTextStyle() const { return style_; }

 protected:
  explicit Label(const TextStyle& style) : style_(style) {}
  void PaintForeground(Painter& painter) override;

 private:
  int font_ = -1;
  std::uint32_t text_colour_ = 0xFF000000u;
  TextStyle style_;
};

}  // namespace ui

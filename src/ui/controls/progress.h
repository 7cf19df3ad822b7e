#pragma once
// A label that shows a value between a minimum and a maximum as a bar: its background image is
// the empty track and its fore image fills the part of the track the value reaches, from the
// left (horizontal) or from the bottom. The fore image is laid into that part whole, with its
// corners kept, so a short bar keeps its rounded ends.
//
// Layout attributes, besides the label's: value, min (0), max (100), hor ("true", the default,
// or "false"), foreimage (an image attribute).
#include "ui/controls/label.h"

namespace ui {

class Progress : public Label {
 public:
  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;

  int GetValue() const { return value_; }
  // Values outside the range are held at its ends.
  void SetValue(int value);
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  bool IsHorizontal() const { return horizontal_; }

 protected:
  void PaintForeground(Painter& painter) override;

 private:
  int value_ = 0;
  int min_ = 0;
  int max_ = 100;
  bool horizontal_ = true;
  std::wstring fore_image_;
};

}  // namespace ui

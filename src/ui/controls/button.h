#pragma once
// A label that can be pressed. It shows its normal image, its hot image while the pointer is
// over it, and its pushed image while the left button is held down on it (the pushed look
// follows the pointer in and out while the button is held). Releasing the button over it
// sends the window a "click" notification; a disabled button shows its disabled image and
// ignores the mouse.
//
// Layout attributes, besides the label's: normalimage, hotimage, pushedimage, disabledimage
// (image attributes, see image_spec.h; a missing state image falls back to the normal one).
#include "ui/controls/label.h"

namespace ui {

class Button : public Label {
 public:
  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(Event& event) override;

  bool IsHot() const { return hot_; }
  bool IsPushed() const { return pushed_ && hot_; }

 protected:
  void PaintBackground(Painter& painter) override;

 private:
  void SetState(bool hot, bool pushed);
  const std::wstring& StateImage() const;

  std::wstring normal_image_;
  std::wstring hot_image_;
  std::wstring pushed_image_;
  std::wstring disabled_image_;
  bool hot_ = false;
  bool pushed_ = false;
};

}  // namespace ui

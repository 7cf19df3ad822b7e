#pragma once
// A read-only box of running text (such as release notes) that breaks its text into lines at
// its width and scrolls vertically: with the mouse wheel, and with a vertical scroll bar at
// its right edge when it has one. The bar takes its attributes from the window's defaults for
// "VScrollBar" and shows only while the text is taller than the box. Editing is not offered,
// so "enabled" changes only the control's state: a disabled box still scrolls.
//
// Layout attributes, besides the label's:
//   vscrollbar   "true" gives the box its vertical scroll bar
//   readonly     accepted for layouts that state it; the box is always read-only
//   hscrollbar, autohscroll   only "false" is supported: lines always break at the width
#include <memory>

#include "ui/controls/label.h"
#include "ui/controls/scroll_bar.h"

namespace ui {

class RichEdit : public Label {
 public:
  RichEdit();

  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void SetText(std::wstring_view text) override;
  void DoEvent(Event& event) override;

  void Attach(PaintManager* manager, Control* parent) override;
  Control* FindControlAt(Point pt) override;
  void SetPos(const Rect& rect) override;

  // The scroll bar, or null without one.
  ScrollBar* GetVerticalScrollBar() const { return scroll_bar_.get(); }

 protected:
  void PaintForeground(Painter& painter) override;
  void PaintChildren(Painter& painter, const Rect& dirty) override;

 private:
  void EnableScrollBar();
  Rect TextBox() const;
  int ScrollPos() const { return scroll_bar_ ? scroll_bar_->GetScrollPos() : own_scroll_; }
  void ScrollTo(int position);

  std::unique_ptr<ScrollBar> scroll_bar_;
  int own_scroll_ = 0;     // scroll position without a bar
  int content_height_ = 0;  // measured at the last paint
};

}  // namespace ui

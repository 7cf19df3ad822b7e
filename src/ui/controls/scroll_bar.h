#pragma once
// A vertical scroll bar for content taller than its view: a thumb on an otherwise empty track,
// without arrow buttons. The thumb's length shows the view's share of the content and its
// place the scroll position; dragging it scrolls, and so does pressing the track above or
// below it (a page at a time). Positions are device pixels of content.
//
// Layout attributes, besides the control's (the owner places the bar; "width" is its width):
//   thumbnormalimage, thumbhotimage, thumbpushedimage  image attributes for the thumb's
//   states (the hot image while the pointer is over the bar, the pushed one while dragging;
//   a missing one falls back to the normal image).
#include <functional>

#include "ui/controls/control.h"

namespace ui {

class ScrollBar : public Control {
 public:
  std::wstring_view GetClass() const override;
  Control* GetInterface(std::wstring_view name) override;
  bool SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(Event& event) override;

  // The content's height and the view's height; the position is kept within the new range.
  void SetContent(int content_height, int view_height);
  // How far the content may scroll: 0 when it fits.
  int GetRange() const { return std::max(0, content_ - view_); }
  int GetScrollPos() const { return position_; }
  void SetScrollPos(int position);
  // Called after every change of the scroll position.
  void SetOnScroll(std::function<void()> on_scroll) { on_scroll_ = std::move(on_scroll); }

 protected:
  void PaintForeground(Painter& painter) override;

 private:
  Rect ThumbRect() const;

  std::wstring thumb_normal_;
  std::wstring thumb_hot_;
  std::wstring thumb_pushed_;
  std::function<void()> on_scroll_;
  int content_ = 0;
  int view_ = 0;
  int position_ = 0;
  bool hot_ = false;
  bool dragging_ = false;
  int drag_start_y_ = 0;
  int drag_start_position_ = 0;
};

}  // namespace ui

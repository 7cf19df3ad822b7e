/*
 * Maps a scroll position to a thumb on a track, and mouse input back to a position. The owner
 * supplies the content and view heights through SetContent, and the range and thumb follow from
 * them. Changes of position go through SetScrollPos, which clamps, redraws and calls the owner's
 * callback. A drag is measured from where it began, not from the previous move.
 */
#include "ui/controls/scroll_bar.h"

#include <algorithm>

namespace ui {

std::wstring_view ScrollBar::GetClass() const { return L"ScrollBarUI"; }

Control* ScrollBar::GetInterface(std::wstring_view name) {
  return name == L"ScrollBar" ? this : Control::GetInterface(name);
}

bool ScrollBar::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"thumbnormalimage") {
    thumb_normal_ = value;
  } else if (name == L"thumbhotimage") {
    thumb_hot_ = value;
  } else if (name == L"thumbpushedimage") {
    thumb_pushed_ = value;
  } else {
    return Control::SetAttribute(name, value);
  }
  Invalidate();
  return true;
}

void ScrollBar::SetContent(int content_height, int view_height) {
  if (content_height == content_ && view_height == view_) return;
  content_ = content_height;
  view_ = view_height;
  // Must follow the storing of both heights, since it clamps to the new range: position 800 drops
  // to 300 when the content becomes 500 with a view of 200.
  SetScrollPos(position_);
  Invalidate();
}

void ScrollBar::SetScrollPos(int position) {
  position = std::clamp(position, 0, GetRange());
  if (position == position_) return;
  position_ = position;
  Invalidate();
  if (on_scroll_) on_scroll_();
}

Rect ScrollBar::ThumbRect() const {
  const Rect& track = GetPos();
  if (GetRange() == 0 || content_ <= 0) return {};
  // A track 10 wide and 200 high with view 200 and content 1000 gives a thumb of 40 and a travel
  // of 160; position 400 of range 800 then puts it 80 down.
  const int length = std::max(track.Width() * 2, track.Height() * view_ / content_);
  const int travel = track.Height() - length;
  const int top = track.top + (travel > 0 ? travel * position_ / GetRange() : 0);
  return {track.left, top, track.right, top + length};
}

void ScrollBar::DoEvent(Event& event) {
  const Rect thumb = ThumbRect();
  switch (event.type) {
    case EventType::kMouseEnter:
    case EventType::kMouseLeave:
      hot_ = event.type == EventType::kMouseEnter;
      Invalidate();
      break;
    case EventType::kButtonDown:
      if (thumb.Contains(event.pt)) {
        dragging_ = true;
        drag_start_y_ = event.pt.y;
        drag_start_position_ = position_;
      } else if (!thumb.IsEmpty()) {
        // The thumb is empty when nothing can scroll, so such a press moves nothing.
        SetScrollPos(position_ + (event.pt.y < thumb.top ? -view_ : view_));
      }
      Invalidate();
      break;
    case EventType::kMouseMove:
      if (dragging_) {
        const int travel = GetPos().Height() - thumb.Height();
        // On a track with travel 160 and range 800, dragging 16 pixels scrolls the content by 80.
        if (travel > 0) SetScrollPos(drag_start_position_ + (event.pt.y - drag_start_y_) * GetRange() / travel);
      }
      break;
    case EventType::kButtonUp:
      dragging_ = false;
      Invalidate();
      break;
    default:
      break;
  }
}

void ScrollBar::PaintForeground(Painter& painter) {
  const std::wstring* image = dragging_ ? &thumb_pushed_ : hot_ ? &thumb_hot_ : &thumb_normal_;
  DrawImage(painter, image->empty() ? thumb_normal_ : *image, ThumbRect());
}

}  // namespace ui

#pragma once
// TextLayout: a text broken into lines and placed in a box. The rules are ours and the same on
// every system; only the widths of pieces of a line come from the system's text engine
// (TextRasterizer::Width), so a layout's text boxes come out alike everywhere.
//
// Lines end at "\n", "\r\n" and "\r". A wrapped text also breaks where a line would pass the
// box's width, at the last opportunity that still fits: after spaces, and on either side of
// CJK ideographs, kana, full-width forms and CJK punctuation, except before closing marks
// ("，", "。", ")", "...", "%") and after opening ones ("（", "("). A word wider than the box
// breaks between characters (at least one a line). A wrapped line's trailing spaces hang past
// its end: they are left out of the line.
//
// Each line is aligned in the box on its own; the lines together (their count times the line
// height) are aligned vertically. A wrapped text in a box less than two lines high would show
// only its first line: it is laid out as if unwrapped instead, one line the painter clips.
#include <functional>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

namespace ui {

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

struct TextStyle {
  HAlign h = HAlign::kLeft;
  VAlign v = VAlign::kCenter;
  // Break lines at the box's width (unless the box is less than two lines high); otherwise
  // lines end only where the text ends them.
  bool wrap = false;
};

class TextLayout {
 public:
  // The advance width, in pixels, of a piece of one line.
  using Measure = std::function<int(std::wstring_view)>;

  struct Line {
    std::wstring_view text;  // a piece of the laid-out text
    Point origin;            // the left end of the top of the line's box
  };

  // `text` (which must outlive the layout) in `box` as `style` says, lines `line_height`
  // pixels apart. An empty text has no lines.
  TextLayout(std::wstring_view text, const Rect& box, const TextStyle& style, int line_height, const Measure& measure);

  const std::vector<Line>& Lines() const { return lines_; }

  // The height of `text` wrapped at `width` pixels: its lines times `line_height`.
  static int Height(std::wstring_view text, int width, int line_height, const Measure& measure);

 private:
  std::vector<Line> lines_;
};

}  // namespace ui

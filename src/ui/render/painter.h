#pragma once
// Every drawing of the toolkit: colours, images and text into a window's canvas, by our own
// pixel code (premultiplied, source-over), so a window looks the same on every system. Only
// the glyphs of a line of text come from the system (text_rasterizer.h). Rectangles are in
// device pixels; the sizes a layout gives in unscaled pixels (font sizes, image corners) are
// scaled here with the window's scale, so a window looks the same at every DPI.
//
// Images are drawn from a source rectangle into a destination rectangle, in nine slices when
// the image has corners: the corner slices keep their (scaled) size, the edges stretch one
// way, the centre both ways. Slice edges fall on whole device pixels, so no seams appear at
// fractional scales, and each slice samples only its own part of the image (pixels beside a
// source rectangle, such as the next state of a stacked button image, never bleed in); see
// resampler.h for the scaling.
//
// Text is broken into lines and placed by TextLayout (text_layout.h) and coloured here: the
// glyphs' coverage in the text's colour laid over the canvas, with the right alpha over
// transparent pixels too, clipped to the text's box.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/geometry.h"
#include "ui/render/canvas.h"
#include "ui/render/font_table.h"
#include "ui/render/image_spec.h"
#include "ui/render/text_layout.h"

namespace ui {

struct GlyphRun;

class Painter {
 public:
  // Draws into `canvas` at `scale_percent` (100 to 200), clipped to `dirty`.
  Painter(Canvas& canvas, int scale_percent, const Rect& dirty);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  int Scale(int value) const;
  // Makes the rectangle fully transparent.
  void Clear(const Rect& rect);
  // 0xAARRGGBB, not premultiplied.
  void FillRect(const Rect& rect, std::uint32_t colour);
  // Draws `image` (null draws nothing) as `look` describes into `dest`.
  void DrawImage(const Canvas* image, const ImageSpec& look, const Rect& dest);
  // Draws text inside `box` in `colour` (0xAARRGGBB); `scroll_y` moves it up by that many
  // device pixels.
  void DrawText(std::wstring_view text, const Font& font, std::uint32_t colour, const Rect& box,
                const TextStyle& style, int scroll_y = 0);
  // The height in device pixels of the text broken into lines of `width` device pixels.
  int TextHeight(std::wstring_view text, const Font& font, int width);

  // Later drawing stays inside `rect` (and the earlier clips) until the matching PopClip.
  void PushClip(const Rect& rect);
  void PopClip();

  // Characters drawn so far that no installed font could show.
  int MissingGlyphs() const { return missing_glyphs_; }

 private:
  const Rect& Clip() const { return clips_.back(); }
  void Composite(const GlyphRun& run, Point origin, std::uint32_t colour, const Rect& clip);

  Canvas& canvas_;
  int scale_;
  std::vector<Rect> clips_;  // the first is the dirty rectangle, never popped
  int missing_glyphs_ = 0;
};

}  // namespace ui

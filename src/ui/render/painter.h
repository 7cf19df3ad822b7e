#pragma once
// Every drawing of the toolkit: colours, images and text into a window's canvas. Rectangles
// are in device pixels; the sizes a layout gives in unscaled pixels (font sizes, image corners)
// are scaled here with the window's scale, so a window looks the same at every DPI.
//
// Images are drawn from a source rectangle into a destination rectangle, in nine slices when
// the image has corners: the corner slices keep their (scaled) size, the edges stretch one
// way, the centre both ways. Slice edges fall on whole device pixels, so no seams appear at
// fractional scales, and each slice samples only its own part of the image (pixels beside a
// source rectangle, such as the next state of a stacked button image, never bleed in).
#include <cstdint>
#include <string_view>

#include "ui/geometry.h"
#include "ui/render/canvas.h"
#include "ui/render/cairo_handles.h"
#include "ui/render/font_table.h"
#include "ui/render/image_spec.h"

namespace ui {

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

struct TextStyle {
  HAlign h = HAlign::kLeft;
  VAlign v = VAlign::kCenter;
  // Break lines at the box's width (unless the box is less than two lines high); otherwise
  // one line, clipped.
  bool wrap = false;
};

class Painter {
 public:
  // Draws into `canvas` at `scale_percent` (100 to 200), clipped to `dirty`.
  Painter(Canvas& canvas, int scale_percent, const Rect& dirty);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  int Scale(int value) const;
  // Makes the rectangle fully transparent.
  void Clear(const Rect& rect);
  // 0xAARRGGBB.
  void FillRect(const Rect& rect, std::uint32_t colour);
  // Draws `image` (null draws nothing) as `look` describes into `dest`.
  void DrawImage(cairo_surface_t* image, const ImageSpec& look, const Rect& dest);
  // Draws text inside `box`; `scroll_y` moves it up by that many device pixels.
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
  static int FirstLineHeight(PangoLayout* layout);
  PangoLayoutPtr MakeLayout(std::wstring_view text, const Font& font, int width, bool wrap);
  void DrawSlice(cairo_surface_t* image, const Rect& source, const Rect& dest, double alpha);
  void SetColour(std::uint32_t colour);

  CairoPtr cr_;
  int scale_;
  int missing_glyphs_ = 0;
};

}  // namespace ui

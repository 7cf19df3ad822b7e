#pragma once
// What the painter needs from the system's text engine: one line of text in one font, measured
// and turned into glyph coverage. Everything else about text (breaking lines, alignment, colour,
// clipping, compositing) is the painter's own, the same on every system, so a layout's text
// boxes come out the same everywhere.
//
// Each system has its own implementation under the same name (Linux: pango; Windows: GDI).
// The face a layout names is resolved through the family list of font_families.h: the first
// family the system has wins. Sizes are device pixels (the em height). Coverage is grey-scale
// anti-aliased (never sub-pixel: the window may be transparent under the text).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/geometry.h"
#include "ui/render/font_table.h"

namespace ui {

// The glyphs of one line: coverage from 0 (none) to 255 (full) over `bounds`, which are
// relative to the line's origin (its left edge at the top of its line box) and may reach past
// its advance or height (overhangs, italics).
struct GlyphRun {
  Rect bounds;
  std::vector<std::uint8_t> coverage;  // bounds.Width() * bounds.Height(), row after row
  int missing_glyphs = 0;              // characters no font of the system could show
};

class TextRasterizer {
 public:
  // `font`'s face, weight and style at `pixel_size` device pixels.
  TextRasterizer(const Font& font, int pixel_size);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // The height of one line box (ascent + descent + the font's line gap), in device pixels.
  int LineHeight() const;
  // The advance width of `line` (no line breaks in it), in device pixels.
  int Width(std::wstring_view line) const;
  // The glyphs of `line`, underlined when the font is.
  GlyphRun Draw(std::wstring_view line) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui

/*
 * Paints colours, images and text into a canvas, cutting each operation to the rectangle on top of
 * a clip stack. Colours arrive straight and are premultiplied once per call, then laid over the
 * pixels row by row. Images are split by nine_slices and handed to draw_resampled; text goes from
 * TextRasterizer's measurements through TextLayout to Composite, one line at a time.
 */
#include "ui/render/painter.h"

#include <algorithm>

#include "ui/render/nine_slice.h"
#include "ui/render/pixel_ops.h"
#include "ui/render/resampler.h"
#include "ui/render/text_rasterizer.h"

namespace ui {
namespace {

// The returned function refers to `rasterizer` without owning it, so the rasterizer must outlive
// every use of the function; both callers keep it as a local.
TextLayout::Measure widths_of(const TextRasterizer& rasterizer) {
  return [&rasterizer](std::wstring_view piece) { return rasterizer.Width(piece); };
}

}  // namespace

// Cutting the dirty rectangle to the canvas here, with PushClip only ever narrowing it, is what
// keeps the unchecked row pointers below inside the pixels.
Painter::Painter(Canvas& canvas, int scale_percent, const Rect& dirty)
    : canvas_(canvas), scale_(scale_percent), clips_{dirty.Intersect(Rect::FromSize({}, canvas.GetSize()))} {}

int Painter::Scale(int value) const { return ScaleByPercent(value, scale_); }

void Painter::Clear(const Rect& rect) {
  const Rect area = rect.Intersect(Clip());
  if (area.IsEmpty()) return;
  for (int y = area.top; y < area.bottom; ++y) std::fill_n(canvas_.Row(y) + area.left, area.Width(), 0u);
}

void Painter::FillRect(const Rect& rect, std::uint32_t colour) {
  const Rect area = rect.Intersect(Clip());
  if (area.IsEmpty() || colour >> 24 == 0) return;
  const std::uint32_t word = premultiply(colour);
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = canvas_.Row(y) + area.left;
    // Alpha sits in the top byte, so this holds only for alpha 255, where blending would give the
    // colour itself and a plain fill does.
    if (word >= 0xFF000000u) {
      std::fill_n(row, area.Width(), word);
    } else {
      for (int x = 0; x < area.Width(); ++x) row[x] = over(row[x], word);
    }
  }
}

void Painter::DrawImage(const Canvas* image, const ImageSpec& look, const Rect& dest) {
  if (image == nullptr || image->IsEmpty() || dest.IsEmpty() || look.fade <= 0) return;
  const Rect whole = Rect::FromSize({}, image->GetSize());
  const Rect source = look.source.value_or(whole).Intersect(whole);
  if (source.IsEmpty()) return;
  for (const Slice& slice : nine_slices(source, dest, look.corner, scale_))
    draw_resampled(*image, slice.source, canvas_, slice.dest, Clip(), look.fade);
}

void Painter::DrawText(std::wstring_view text, const Font& font, std::uint32_t colour, const Rect& box,
                       const TextStyle& style, int scroll_y) {
  const Rect clip = Clip().Intersect(box);
  if (text.empty() || clip.IsEmpty() || colour >> 24 == 0) return;
  const TextRasterizer rasterizer(font, Scale(font.size));
  const int line_height = rasterizer.LineHeight();
  // Only the layout's box moves with the scroll; `clip` stays on the unmoved box, so the text
  // slides beneath a fixed opening.
  const Rect scrolled{box.left, box.top - scroll_y, box.right, box.bottom - scroll_y};
  const TextLayout layout(text, scrolled, style, line_height, widths_of(rasterizer));
  for (const TextLayout::Line& line : layout.Lines()) {
    // Lines scrolled out of sight are not drawn at all.
    if (line.origin.y >= clip.bottom || line.origin.y + line_height <= clip.top) continue;
    const GlyphRun run = rasterizer.Draw(line.text);
    // Counts only the lines that reach this point, not those skipped as out of sight.
    missing_glyphs_ += run.missing_glyphs;
    Composite(run, line.origin, colour, clip);
  }
}

void Painter::Composite(const GlyphRun& run, Point origin, std::uint32_t colour, const Rect& clip) {
  // The run's bounds are relative to the line's origin and may start left of it: with origin.x 10
  // and bounds.left -3 the run starts at 7, and a clip starting at 10 makes each row's coverage be
  // read from its fourth byte.
  const Rect placed{origin.x + run.bounds.left, origin.y + run.bounds.top, origin.x + run.bounds.right,
                    origin.y + run.bounds.bottom};
  const Rect area = placed.Intersect(clip);
  if (area.IsEmpty()) return;
  const std::uint32_t word = premultiply(colour);
  const auto width = static_cast<size_t>(run.bounds.Width());
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* coverage =
        run.coverage.data() + static_cast<size_t>(y - placed.top) * width + static_cast<size_t>(area.left - placed.left);
    std::uint32_t* row = canvas_.Row(y) + area.left;
    for (int x = 0; x < area.Width(); ++x) {
      if (coverage[x] == 0) continue;
      // Scaling the premultiplied word by the coverage reduces alpha and colour together, so glyph
      // edges also come out right over transparent pixels.
      row[x] = over(row[x], coverage[x] == 255 ? word : scale_pixel(word, coverage[x]));
    }
  }
}

// Uses the same scaled font and width measure as DrawText, so both break lines from the same
// numbers; `width` is already in device pixels and is not scaled again.
int Painter::TextHeight(std::wstring_view text, const Font& font, int width) {
  if (text.empty()) return 0;
  const TextRasterizer rasterizer(font, Scale(font.size));
  return TextLayout::Height(text, width, rasterizer.LineHeight(), widths_of(rasterizer));
}

void Painter::PushClip(const Rect& rect) { clips_.push_back(Clip().Intersect(rect)); }

void Painter::PopClip() {
  // The first entry stays even after an unmatched PopClip, as Clip() needs a last element.
  if (clips_.size() > 1) clips_.pop_back();
}

}  // namespace ui

#include "ui/render/painter.h"

#include <algorithm>

#include "tq_common/string_helper.h"
#include "ui/render/font_families.h"
#include "ui/render/nine_slice.h"

namespace ui {
namespace {

void add_rect(cairo_t* cr, const Rect& r) { cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height()); }

}  // namespace

Painter::Painter(Canvas& canvas, int scale_percent, const Rect& dirty)
    : cr_(cairo_create(canvas.Surface())), scale_(scale_percent) {
  add_rect(cr_.get(), dirty);
  cairo_clip(cr_.get());
}

int Painter::Scale(int value) const { return ScaleByPercent(value, scale_); }

void Painter::Clear(const Rect& rect) {
  cairo_save(cr_.get());
  cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
  add_rect(cr_.get(), rect);
  cairo_fill(cr_.get());
  cairo_restore(cr_.get());
}

void Painter::SetColour(std::uint32_t colour) {
  auto channel = [colour](int shift) { return ((colour >> shift) & 0xFFu) / 255.0; };
  cairo_set_source_rgba(cr_.get(), channel(16), channel(8), channel(0), channel(24));
}

void Painter::FillRect(const Rect& rect, std::uint32_t colour) {
  SetColour(colour);
  add_rect(cr_.get(), rect);
  cairo_fill(cr_.get());
}

void Painter::DrawImage(cairo_surface_t* image, const ImageSpec& look, const Rect& dest) {
  if (image == nullptr || dest.IsEmpty() || look.fade == 0) return;
  const Rect whole{0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
  const Rect source = look.source.value_or(whole).Intersect(whole);
  if (source.IsEmpty()) return;
  for (const Slice& slice : nine_slices(source, dest, look.corner, scale_))
    DrawSlice(image, slice.source, slice.dest, look.fade / 255.0);
}

void Painter::DrawSlice(cairo_surface_t* image, const Rect& source, const Rect& dest, double alpha) {
  if (source.IsEmpty() || dest.IsEmpty()) return;
  cairo_t* cr = cr_.get();
  // A sub-surface with padded edges keeps the sampler inside this slice of the image.
  CairoSurfacePtr slice(
      cairo_surface_create_for_rectangle(image, source.left, source.top, source.Width(), source.Height()));
  cairo_save(cr);
  add_rect(cr, dest);
  cairo_clip(cr);
  cairo_translate(cr, dest.left, dest.top);
  cairo_scale(cr, static_cast<double>(dest.Width()) / source.Width(),
              static_cast<double>(dest.Height()) / source.Height());
  cairo_set_source_surface(cr, slice.get(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  const bool same_size = dest.GetSize() == source.GetSize();
  cairo_pattern_set_filter(pattern, same_size ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

PangoLayoutPtr Painter::MakeLayout(std::wstring_view text, const Font& font, int width, bool wrap) {
  PangoLayoutPtr layout(pango_cairo_create_layout(cr_.get()));
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font_families(wide_to_utf8(font.face)).c_str());
  pango_font_description_set_absolute_size(description.get(), Scale(font.size) * double{PANGO_SCALE});
  pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), description.get());
  if (font.underline) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
  }
  if (wrap) {
    pango_layout_set_width(layout.get(), width * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  }
  const std::string utf8 = wide_to_utf8(text);
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

void Painter::DrawText(std::wstring_view text, const Font& font, std::uint32_t colour, const Rect& box,
                       const TextStyle& style, int scroll_y) {
  if (text.empty() || box.IsEmpty()) return;
  bool wrap = style.wrap;
  PangoLayoutPtr layout = MakeLayout(text, font, box.Width(), wrap);
  if (wrap && pango_layout_get_line_count(layout.get()) > 1 && box.Height() < 2 * FirstLineHeight(layout.get())) {
    // A box of one line would hide every line after the first: clip the one line instead.
    wrap = false;
    layout = MakeLayout(text, font, box.Width(), wrap);
  }
  if (wrap) {
    const PangoAlignment alignment = style.h == HAlign::kCenter ? PANGO_ALIGN_CENTER
                                     : style.h == HAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout.get(), alignment);
  }
  missing_glyphs_ += pango_layout_get_unknown_glyphs_count(layout.get());
  PangoRectangle ink{}, logical{};
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  int x = box.left;
  if (!wrap && style.h == HAlign::kCenter) x += (box.Width() - logical.width) / 2;
  if (!wrap && style.h == HAlign::kRight) x += box.Width() - logical.width;
  int y = box.top - scroll_y;
  if (style.v == VAlign::kCenter) y += (box.Height() - logical.height) / 2;
  if (style.v == VAlign::kBottom) y += box.Height() - logical.height;

  PushClip(box);
  SetColour(colour);
  cairo_move_to(cr_.get(), x, y);
  pango_cairo_show_layout(cr_.get(), layout.get());
  PopClip();
}

int Painter::FirstLineHeight(PangoLayout* layout) {
  PangoRectangle logical{};
  pango_layout_line_get_pixel_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
  return logical.height;
}

int Painter::TextHeight(std::wstring_view text, const Font& font, int width) {
  if (text.empty()) return 0;
  PangoLayoutPtr layout = MakeLayout(text, font, std::max(width, 1), true);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout.get(), &w, &h);
  return h;
}

void Painter::PushClip(const Rect& rect) {
  cairo_save(cr_.get());
  add_rect(cr_.get(), rect);
  cairo_clip(cr_.get());
}

void Painter::PopClip() { cairo_restore(cr_.get()); }

}  // namespace ui

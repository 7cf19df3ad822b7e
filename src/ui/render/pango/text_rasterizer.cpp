// The Linux text engine: pango shapes the line with the family list (fontconfig falls back
// per character), cairo turns it into 8-bit coverage in an A8 image.
#include "ui/render/text_rasterizer.h"

#include <algorithm>
#include <cstring>

#include "tq_common/string_helper.h"
#include "ui/render/cairo_handles.h"
#include "ui/render/font_families.h"

namespace ui {

struct TextRasterizer::Impl {
  CairoSurfacePtr surface;  // the one-pixel image the layout is measured against
  CairoPtr cr;
  PangoLayoutPtr layout;
  int line_height = 0;
  std::string shown;  // the layout's text: a line measured and then drawn is shaped once

  // The layout showing `line`.
  PangoLayout* With(std::wstring_view line) {
    std::string utf8 = wide_to_utf8(line);
    if (utf8 != shown) {
      pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
      shown = std::move(utf8);
    }
    return layout.get();
  }
};

namespace {

FontDescriptionPtr describe(const Font& font, int pixel_size) {
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), font_family_list(font.face).c_str());
  pango_font_description_set_absolute_size(description.get(), double{PANGO_SCALE} * pixel_size);
  pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

// Grey-scale coverage whatever fontconfig prefers: the window may be transparent under the text,
// where sub-pixel colour fringes would show.
void use_grey_antialiasing(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
}

}  // namespace

TextRasterizer::TextRasterizer(const Font& font, int pixel_size) : impl_(std::make_unique<Impl>()) {
  impl_->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  impl_->cr.reset(cairo_create(impl_->surface.get()));
  impl_->layout.reset(pango_cairo_create_layout(impl_->cr.get()));
  PangoLayout* layout = impl_->layout.get();
  use_grey_antialiasing(pango_layout_get_context(layout));
  pango_layout_context_changed(layout);
  pango_layout_set_font_description(layout, describe(font, std::max(pixel_size, 1)).get());
  if (font.underline) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(impl_->With({}), nullptr, &logical);
  impl_->line_height = logical.height;
}

TextRasterizer::~TextRasterizer() = default;

int TextRasterizer::LineHeight() const { return impl_->line_height; }

int TextRasterizer::Width(std::wstring_view line) const {
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(impl_->With(line), nullptr, &logical);
  return logical.width;
}

GlyphRun TextRasterizer::Draw(std::wstring_view line) const {
  PangoLayout* layout = impl_->With(line);
  GlyphRun run;
  run.missing_glyphs = pango_layout_get_unknown_glyphs_count(layout);
  PangoRectangle ink{};
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  if (ink.width <= 0 || ink.height <= 0) return run;
  // A pixel to spare on each side: anti-aliasing may touch the pixels around the outlines.
  run.bounds = {ink.x - 1, ink.y - 1, ink.x + ink.width + 1, ink.y + ink.height + 1};
  const CairoSurfacePtr image(cairo_image_surface_create(CAIRO_FORMAT_A8, run.bounds.Width(), run.bounds.Height()));
  {
    const CairoPtr cr(cairo_create(image.get()));
    cairo_move_to(cr.get(), -run.bounds.left, -run.bounds.top);
    pango_cairo_show_layout(cr.get(), layout);
  }
  cairo_surface_flush(image.get());
  const unsigned char* rows = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  const size_t width = static_cast<size_t>(run.bounds.Width());
  run.coverage.resize(width * static_cast<size_t>(run.bounds.Height()));
  for (int y = 0; y < run.bounds.Height(); ++y)
    std::memcpy(run.coverage.data() + width * static_cast<size_t>(y), rows + static_cast<ptrdiff_t>(y) * stride, width);
  return run;
}

}  // namespace ui

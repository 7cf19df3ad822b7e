/*
 * Draws through cairo and pango: a caller picks a source with set or linear, adds a path, then
 * fills or strokes it. By contrast, glow and text paint at once and leave their own source on the
 * context. A Canvas owns the image, and save writes it as a PNG once drawing is done.
 */
#include "sketch.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/render/font_families.h"

namespace sketch {

// Skips the first character and reads the rest as one hexadecimal number: "#38bdf8" gives 0x38 =
// 56 for red, or about 0.22.
Colour hex(const char* rgb, double alpha) {
  const unsigned long v = std::strtoul(rgb + 1, nullptr, 16);
  auto channel = [v](int shift) { return static_cast<double>((v >> shift) & 0xFF) / 255.0; };
  return {channel(16), channel(8), channel(0), alpha};
}

Colour mix(const Colour& from, const Colour& to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

std::uint32_t premultiplied(const Colour& c) {
  // The clamp keeps a level within 0 to 255, so it cannot spill into the next channel's bits.
  auto level = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return level(c.a) << 24 | level(c.r * c.a) << 16 | level(c.g * c.a) << 8 | level(c.b * c.a);
}

// The surface is declared before the context, so it exists when cairo_create needs it.
Canvas::Canvas(int width, int height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface.get())) {}

void set(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corners overlap: a height of 5.5 cuts a
  // radius of 5 to 2.75.
  r = std::fmin(r, std::fmin(w, h) / 2);
  // Without a new sub-path, cairo would draw a line from the current point to the first corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& from, const Colour& to) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so only the local one is dropped here.
  cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double x, double y, double radius, const Colour& inner) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  // The opacity falls fast at first: an inner 0.40 is down to 0.14 at 45% of the radius.
  cairo_pattern_add_color_stop_rgba(p, 0.45, inner.r, inner.g, inner.b, inner.a * 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, inner.r, inner.g, inner.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void text(cairo_t* cr, const std::string& utf8, double px, bool bold, const Colour& c, double x, double y, double w,
          double h, Align align) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, ui::font_family_list(L"Microsoft YaHei").c_str());
  // An absolute size counts in pixels, not points, in units of 1/PANGO_SCALE.
  pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  // A missing glyph is only reported; the text is still drawn.
  if (pango_layout_get_unknown_glyphs_count(layout) > 0)
    std::fprintf(stderr, "skin_image_generator: no font shows all of \"%s\"\n", utf8.c_str());
  set(cr, c);
  // Nothing is wrapped or clipped: centred text wider than w hangs over both sides equally.
  cairo_move_to(cr, align == Align::kCenter ? x + (w - tw) / 2 : x, y + (h - th) / 2);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

bool save(const Canvas& canvas, const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  if (cairo_surface_write_to_png(canvas.surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS) return true;
  std::fprintf(stderr, "skin_image_generator: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace sketch

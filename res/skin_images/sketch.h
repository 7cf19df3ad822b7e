#pragma once
// Small drawing helpers over cairo and pango for the skin image generator: shapes, gradients,
// text, and writing a finished image.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace sketch {

struct Colour {
  double r, g, b, a = 1.0;
};

// "#RRGGBB" with an opacity.
Colour hex(const char* rgb, double alpha = 1.0);
Colour mix(const Colour& from, const Colour& to, double t);
// The colour as one pixel of a cairo ARGB32 image (premultiplied).
std::uint32_t premultiplied(const Colour& c);

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A transparent image and a context that draws on it.
struct Canvas {
  Canvas(int width, int height);
  Surface surface;
  Context cr;
};

void set(cairo_t* cr, const Colour& c);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical (x0 == x1) or any other straight gradient between two colours as the source.
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, const Colour& from, const Colour& to);
// A radial glow around (x, y): `inner` at the centre fading to transparent at `radius`.
void glow(cairo_t* cr, double x, double y, double radius, const Colour& inner);

enum class Align { kLeft, kCenter };
// Text in the windows' face ("Microsoft YaHei", the installed CJK face standing in) of `px` pixels, vertically centred in
// the box.
void text(cairo_t* cr, const std::string& utf8, double px, bool bold, const Colour& c, double x, double y, double w,
          double h, Align align = Align::kCenter);

// Writes the image as <dir>/<name>; false on failure.
bool save(const Canvas& canvas, const std::string& dir, const std::string& name);

}  // namespace sketch

#pragma once
// The nine pieces an image is drawn in when its corners keep their size: each piece is a part
// of the source rectangle drawn into a part of the destination. Corner widths come from a
// layout, which a downloaded skin package supplies, so they may be any numbers: negative
// widths count as 0, widths that do not fit side by side shrink in proportion, the source
// always keeps a centre of at least one pixel (so every destination pixel is covered), and
// the arithmetic is 64-bit. Every piece lies inside its source and its destination; the nine
// destinations tile the destination without overlapping.
#include <array>

#include "ui/geometry.h"

namespace ui {

struct Slice {
  Rect source;  // in image pixels
  Rect dest;    // in device pixels; empty pieces are left out when drawing
};

// `source` and `dest` must not be empty; `corner` holds the four edge widths in image pixels,
// drawn `scale_percent` large.
std::array<Slice, 9> nine_slices(const Rect& source, const Rect& dest, const Rect& corner, int scale_percent);

}  // namespace ui

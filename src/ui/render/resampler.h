#pragma once
// Draws one rectangle of an image into a rectangle of a canvas, scaled to fit it, laid over
// what is there (source-over, premultiplied) at an opacity. Each direction is scaled on its
// own: kept (a copy, the common case), shrunk with the area filter (each pixel the mean of the
// source pixels it covers, by the share of each), or enlarged bilinearly (between the two
// nearest source pixels, at pixel centres).
//
// Only the source rectangle is ever read: along its edges the sampler repeats the edge
// pixels, so the pixels beside it in the image (the next state of a stacked button image, the
// next animation frame) never bleed in. Only the part of the destination inside `clip` is
// written.
#include "ui/geometry.h"
#include "ui/render/canvas.h"

namespace ui {

// `source` must lie inside `image`; `alpha` runs from 0 (nothing drawn) to 255 (opaque).
// Empty rectangles draw nothing.
void draw_resampled(const Canvas& image, const Rect& source, Canvas& target, const Rect& dest, const Rect& clip,
                    int alpha);

}  // namespace ui

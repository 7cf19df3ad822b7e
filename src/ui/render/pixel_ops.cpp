/*
 * At full opacity a row is laid down in blocks of eight, opaque blocks copied and empty ones
 * skipped; lower opacities go pixel by pixel.
 */
#include "ui/render/pixel_ops.h"

#include <algorithm>

namespace ui {
namespace {

// Lays `count` premultiplied words over the target's, one by one: the edges of shapes.
void blend_words(std::uint32_t* to, const std::uint32_t* from, int count) {
  for (int x = 0; x < count; ++x)
    if (from[x] != 0) to[x] = over(to[x], from[x]);
}

}  // namespace

void blend_row(std::uint32_t* to, const std::uint32_t* from, int count, int alpha) {
  if (alpha <= 0) return;
  if (alpha < 255) {
    for (int x = 0; x < count; ++x)
      if (from[x] != 0) to[x] = over(to[x], scale_pixel(from[x], static_cast<std::uint32_t>(alpha)));
    return;
  }
  constexpr int kBlock = 8;
  int x = 0;
  for (; x + kBlock <= count; x += kBlock) {
    std::uint32_t all = 0xFFFFFFFFu, any = 0;
    for (int i = 0; i < kBlock; ++i) {
      all &= from[x + i];
      any |= from[x + i];
    }
    // The AND keeps a top byte of 0xFF only if all eight alphas are 255; a single 0x80 sends the
    // block to blending.
    if (all >= 0xFF000000u) {
      std::copy_n(from + x, kBlock, to + x);
    } else if (any != 0) {
      blend_words(to + x, from + x, kBlock);
    }
  }
  // The 0 to 7 words left after the last full block.
  blend_words(to + x, from + x, count - x);
}

}  // namespace ui

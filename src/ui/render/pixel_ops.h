#pragma once
// The arithmetic of premultiplied 0xAARRGGBB pixels (canvas.h) that every drawing shares:
// turning a colour into its premultiplied word, scaling a word by an opacity, and laying one
// word over another (source-over), or a row of words over another. Each channel is rounded to
// the nearest level, exactly as x * a / 255 would round, so the same drawing gives the same
// words on every system.
#include <cstdint>

namespace ui {

// `word` with each of its four channels multiplied by `alpha` / 255 (alpha 0 to 255).
inline std::uint32_t scale_pixel(std::uint32_t word, std::uint32_t alpha) {
  // Two channels a multiplication: red and blue, then alpha and green. (t + (t >> 8)) >> 8
  // of t = x * a + 128 is x * a / 255 rounded, for every x and a up to 255.
  std::uint32_t rb = (word & 0x00FF00FFu) * alpha + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((word >> 8) & 0x00FF00FFu) * alpha + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

// The premultiplied word of a straight 0xAARRGGBB colour.
inline std::uint32_t premultiply(std::uint32_t colour) {
  return (scale_pixel(colour, colour >> 24) & 0x00FFFFFFu) | (colour & 0xFF000000u);
}

// `source` laid over `target` (both premultiplied). No channel can pass 255: a premultiplied
// channel is at most its alpha, and the target keeps only what the source's alpha leaves.
inline std::uint32_t over(std::uint32_t target, std::uint32_t source) {
  return source + scale_pixel(target, 255u - (source >> 24));
}

// Lays `count` premultiplied words over the target's at `alpha` (0 to 255): `over` for each,
// with opaque and transparent stretches (most of an image) copied or left out whole.
void blend_row(std::uint32_t* to, const std::uint32_t* from, int count, int alpha);

}  // namespace ui

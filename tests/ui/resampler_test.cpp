// Our image scaler, pixel by pixel: copies, the area filter where an image shrinks, bilinear
// where it grows, edges that never read beside the source rectangle, fade and clip.
#include "ui/render/resampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/render/pixel_ops.h"

namespace {

using namespace ui;

// A canvas of `width` columns holding `words` (premultiplied) row after row.
Canvas image_of(int width, const std::vector<std::uint32_t>& words) {
  Canvas image({width, static_cast<int>(words.size()) / width});
  for (size_t i = 0; i < words.size(); ++i) image.Row(static_cast<int>(i) / width)[i % static_cast<size_t>(width)] = words[i];
  return image;
}

std::vector<std::uint32_t> words_of(const Canvas& canvas) {
  std::vector<std::uint32_t> words;
  for (int y = 0; y < canvas.GetSize().cy; ++y)
    words.insert(words.end(), canvas.Row(y), canvas.Row(y) + canvas.GetSize().cx);
  return words;
}

// An opaque grey of `level`.
constexpr std::uint32_t grey(std::uint32_t level) { return 0xFF000000u | level << 16 | level << 8 | level; }

// The source drawn into a transparent canvas of `size`, filling it.
std::vector<std::uint32_t> drawn(const Canvas& image, const Rect& source, Size size, int alpha = 255) {
  Canvas target(size);
  draw_resampled(image, source, target, Rect::FromSize({}, size), Rect::FromSize({}, size), alpha);
  return words_of(target);
}

TEST(Resampler, EachDirectionCopiesShrinksByAreaOrEnlargesBilinearly) {
  const struct {
    const char* what;
    int width;
    std::vector<std::uint32_t> image;
    Size size;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"a copy", 3, {grey(10), 0x80400000u, 0}, {3, 1}, {grey(10), 0x80400000u, 0}},
      {"halved: the mean of each pair", 4, {grey(0), grey(200), grey(100), grey(100)}, {2, 1}, {grey(100), grey(100)}},
      // Three into two: each takes two thirds of its own pixel and one third of the middle one.
      {"three into two", 3, {grey(0), grey(90), grey(180)}, {2, 1}, {grey(30), grey(150)}},
      {"halved down", 1, {grey(0), grey(200), grey(40), grey(60), grey(10), grey(30)}, {1, 3},
       {grey(100), grey(50), grey(20)}},
      // Pixel centres of the doubled row lie a quarter of a source pixel from the source's;
      // outside the outer centres the edge pixel repeats.
      {"doubled", 2, {grey(0), grey(200)}, {4, 1}, {grey(0), grey(50), grey(150), grey(200)}},
      {"doubled down", 1, {grey(0), grey(200)}, {1, 4}, {grey(0), grey(50), grey(150), grey(200)}},
      {"wider, shorter", 2, {grey(0), grey(200), grey(100), grey(100)}, {4, 1},
       {grey(50), grey(75), grey(125), grey(150)}},
      // Transparency is averaged premultiplied: a transparent neighbour darkens nothing.
      {"half transparent", 2, {0xFFFF0000u, 0}, {1, 1}, {0x80800000u}},
  };
  for (const auto& c : cases) {
    const Canvas image = image_of(c.width, c.image);
    EXPECT_EQ(drawn(image, Rect::FromSize({}, image.GetSize()), c.size), c.expected) << c.what;
  }
}

TEST(Resampler, NothingBesideTheSourceRectangleBleedsIn) {
  // A 2 x 2 grey square inside a red frame, drawn shrunk, as is, and enlarged: no red anywhere.
  const std::uint32_t r = 0xFFFF0000u, g = grey(100);
  const Canvas image = image_of(4, {r, r, r, r, r, g, g, r, r, g, g, r, r, r, r, r});
  for (const Size size : {Size{1, 1}, Size{2, 2}, Size{3, 5}, Size{7, 7}, Size{40, 3}}) {
    for (const std::uint32_t word : drawn(image, {1, 1, 3, 3}, size))
      EXPECT_EQ(word, g) << size.cx << " x " << size.cy;
  }
}

TEST(Resampler, FadeAndClipLimitWhatIsLaidOver) {
  const Canvas white = image_of(2, {grey(255), grey(255), grey(255), grey(255)});
  // Half faded over transparent pixels: half-transparent white; over black: mid grey.
  EXPECT_EQ(drawn(white, {0, 0, 2, 2}, {1, 1}, 128), std::vector<std::uint32_t>{0x80808080u});
  Canvas black = image_of(1, {grey(0)});
  draw_resampled(white, {0, 0, 2, 2}, black, {0, 0, 1, 1}, {0, 0, 1, 1}, 128);
  EXPECT_EQ(black.Row(0)[0], grey(128));
  // Only the clipped part of the destination changes; alpha 0 changes nothing.
  Canvas target({4, 1});
  draw_resampled(white, {0, 0, 2, 2}, target, {0, 0, 4, 1}, {1, 0, 3, 1}, 255);
  EXPECT_EQ(words_of(target), (std::vector<std::uint32_t>{0, grey(255), grey(255), 0}));
  draw_resampled(white, {0, 0, 2, 2}, target, {0, 0, 4, 1}, {0, 0, 4, 1}, 0);
  EXPECT_EQ(words_of(target)[0], 0u);
}

TEST(Resampler, ScaledHalfTransparentPixelsStayPremultiplied) {
  // Any mix of premultiplied words keeps each colour channel within its alpha.
  std::vector<std::uint32_t> words;
  for (std::uint32_t i = 0; i < 64; ++i) words.push_back(premultiply((i * 37 % 256) << 24 | (i * 97 % 256) << 16 | 0xFF));
  const Canvas image = image_of(8, words);
  for (const Size size : {Size{3, 5}, Size{13, 11}, Size{8, 3}}) {
    for (const std::uint32_t word : drawn(image, {0, 0, 8, 8}, size)) {
      const std::uint32_t alpha = word >> 24;
      EXPECT_LE((word >> 16) & 0xFFu, alpha);
      EXPECT_LE(word & 0xFFu, alpha);
    }
  }
}

}  // namespace

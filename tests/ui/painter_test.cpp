// The painter's image drawing under hostile image attributes: a skin package is downloaded, so
// its corner widths can be any numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/render/canvas.h"
#include "ui/render/nine_slice.h"
#include "ui/render/painter.h"

namespace {

using namespace ui;

// An opaque white image of `size`.
Canvas white_image(Size size) {
  Canvas image(size);
  // The temporary painter is gone by the end of the statement, before the canvas is returned.
  Painter(image, 100, Rect::FromSize({}, size)).FillRect(Rect::FromSize({}, size), 0xFFFFFFFFu);
  return image;
}

TEST(PainterImage, AnyCornerWidthsFillTheDestinationAndNothingElse) {
  // Leaves a margin of 10 pixels on all four sides of the 70 x 50 canvas, where stray drawing
  // would show.
  const Rect dest{10, 10, 60, 40};
  // Negative widths, widths beyond 32 bits, widths larger than the 20 x 12 image, and 19 + 1 = 20,
  // which leaves no middle column to stretch.
  const wchar_t* corners[] = {L"-5,-5,-5,-5",         L"4000000000,2,4000000000,2", L"-4000000000,0,0,0",
                              L"2147483647,0,2147483647,0", L"0,-2147483648,0,2147483647", L"30,30,30,30",
                              L"19,0,1,0",            L"4,2,4,2"};
  const Canvas image = white_image({20, 12});
  for (const int scale : {100, 150, 200}) {
    for (const wchar_t* corner : corners) {
      Canvas canvas;
      canvas.Resize({70, 50});
      {
        // The inner scope ends the painter's life before the pixels are read.
        Painter painter(canvas, scale, Rect{0, 0, 70, 50});
        painter.DrawImage(&image, ImageSpec::Parse(std::wstring(L"file='x' corner='") + corner + L"'"), dest);
      }
      // Counted over the 3500 pixels, so that a bad corner gives one message and not one per
      // pixel.
      int outside = 0, missing = 0;
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 70; ++x) {
          const bool inside = dest.Contains({x, y});
          const std::uint32_t pixel = canvas.PixelAt({x, y});
          if (!inside && pixel != 0) ++outside;
          // The image is white throughout, so whatever the stretching, a covered pixel is opaque
          // white and anything else is a gap.
          if (inside && pixel != 0xFFFFFFFFu) ++missing;
        }
      EXPECT_EQ(outside, 0) << "corner " << testing::PrintToString(std::wstring(corner)) << " at " << scale;
      EXPECT_EQ(missing, 0) << "corner " << testing::PrintToString(std::wstring(corner)) << " at " << scale;
    }
  }
}

// Every pixel of two canvases of the same size is the same.
bool same_pixels(const Canvas& a, const Canvas& b) {
  for (int y = 0; y < a.GetSize().cy; ++y)
    for (int x = 0; x < a.GetSize().cx; ++x)
      if (a.PixelAt({x, y}) != b.PixelAt({x, y})) return false;
  return true;
}

// The update page's percentage text and font (font 6 of the layouts).
const wchar_t kFullPercent[] = L"正在更新中...100.0%";
Font layout_font() {
  Font font;
  font.face = L"微软雅黑";
  font.size = 14;
  return font;
}

// A width of 4000 cannot force a break, so its height is that of one line; the same height at 130
// means the text did not wrap there.
TEST(PainterText, TheLayoutsFaceFitsThePercentageBoxOnOneLine) {
  Canvas canvas;
  canvas.Resize({200, 40});
  Painter painter(canvas, 100, {0, 0, 200, 40});
  // 130 pixels is the percentage text's width in the update page's layout.
  EXPECT_EQ(painter.TextHeight(kFullPercent, layout_font(), 130), painter.TextHeight(kFullPercent, layout_font(), 4000));
  // Counts the characters no font could supply. It is read after the measuring above, which has to
  // find the Chinese ones too.
  EXPECT_EQ(painter.MissingGlyphs(), 0);
}

TEST(PainterText, ABoxOfOneLineNeverWrapsItsText) {
  for (const VAlign v : {VAlign::kTop, VAlign::kCenter, VAlign::kBottom}) {
    Canvas wrapped, single;
    for (Canvas* canvas : {&wrapped, &single}) {
      canvas->Resize({80, 18});
      Painter painter(*canvas, 100, {0, 0, 80, 18});
      // Five full-width characters at size 14 take about 70 pixels by themselves, so the whole
      // text cannot fit in 80 and wrapping would show. The last style field turns wrapping on for
      // the first canvas and off for the second.
      painter.DrawText(kFullPercent, layout_font(), 0xFFFFFFFFu, {0, 0, 80, 18},
                       TextStyle{HAlign::kLeft, v, canvas == &wrapped});
    }
    EXPECT_TRUE(same_pixels(wrapped, single)) << "valign " << static_cast<int>(v);
  }
}

TEST(PainterFill, ColoursAreLaidOverPremultipliedInsideTheClips) {
  Canvas canvas({4, 1});
  Painter painter(canvas, 100, {0, 0, 3, 1});
  painter.FillRect({0, 0, 4, 1}, 0xFF0000FFu);  // the dirty rectangle keeps the last pixel out
  painter.PushClip({1, 0, 4, 1});
  painter.FillRect({0, 0, 4, 1}, 0x80FF0000u);  // half-transparent red over blue
  // Clips narrow each other: 1 to 4 and 0 to 2 leave pixel 1, the only one that Clear may empty.
  painter.PushClip({0, 0, 2, 1});
  painter.Clear({0, 0, 4, 1});
  // Both clips have to go before the last fill, or pixel 0 would be shielded from it and the check
  // would prove nothing.
  painter.PopClip();
  painter.PopClip();
  painter.FillRect({0, 0, 1, 1}, 0x00FFFFFFu);  // fully transparent: nothing
  EXPECT_EQ(canvas.Row(0)[0], 0xFF0000FFu);
  EXPECT_EQ(canvas.Row(0)[1], 0u);
  // Alpha 0x80 leaves 255 - 128 = 127 parts of the blue, 0x7F, under a red premultiplied to 0x80;
  // the alphas add up to 128 + 127 = 255.
  EXPECT_EQ(canvas.Row(0)[2], 0xFF80007Fu);
  EXPECT_EQ(canvas.Row(0)[3], 0u);
}

// Text drawn alone: its coverage becomes the pixels' alpha, in the text's colour, inside its box.
TEST(PainterText, OverTransparentPixelsTheGlyphsCarryTheirOwnAlpha) {
  for (const std::uint32_t colour : {0xFFFFFFFFu, 0x80FFCC00u}) {
    Canvas canvas({200, 40});
    const Rect box{10, 10, 190, 30};
    {
      Painter painter(canvas, 100, {0, 0, 200, 40});
      painter.DrawText(kFullPercent, layout_font(), colour, box, TextStyle{});
    }
    // Starts at 0, so a text that draws nothing fails the comparison below instead of passing with
    // no pixels to check.
    std::uint32_t most = 0;
    int outside = 0, off_colour = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) {
        const std::uint32_t word = canvas.Row(y)[x];
        if (word == 0) continue;
        if (!box.Contains({x, y})) ++outside;
        // Each channel is the colour's at the pixel's alpha, within rounding.
        const std::uint32_t alpha = word >> 24;
        for (const int shift : {16, 8, 0}) {
          // Premultiplied channels: for 0x80FFCC00 at alpha 128, red is 255 * 128 / 255 = 128 and
          // green 204 * 128 / 255 = 102.
          const auto expected = static_cast<int>(((colour >> shift) & 0xFFu) * alpha / 255);
          if (std::abs(static_cast<int>((word >> shift) & 0xFFu) - expected) > 1) ++off_colour;
        }
        most = std::max(most, alpha);
      }
    EXPECT_EQ(most, colour >> 24) << std::hex << colour;  // full coverage: the colour's own alpha
    EXPECT_EQ(outside, 0) << std::hex << colour;
    EXPECT_EQ(off_colour, 0) << std::hex << colour;
  }
}

TEST(NineSlice, PiecesStayInsideTheirSourceAndTileTheDestination) {
  const Rect corners[] = {{-5, -5, -5, -5}, {INT_MAX, 0, INT_MAX, 0}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                          {0, 0, 0, 0},     {4, 2, 4, 2},             {100, 100, 1, 1}};
  // The second source starts at row 42, which catches pieces measured from 0 instead of from the
  // source's own corner.
  const Rect sources[] = {{0, 0, 593, 10}, {0, 42, 136, 84}, {0, 0, 1, 1}};
  // The first has the size of the 593 x 10 source, and the second is 2 x 2, too small for corners
  // of 4 + 4, which must shrink to fit.
  const Rect dests[] = {{38, 362, 631, 372}, {0, 0, 2, 2}, {-20, -20, 1200, 900}};
  for (const Rect& corner : corners)
    for (const Rect& source : sources)
      for (const Rect& dest : dests)
        for (const int scale : {100, 125, 200}) {
          long long area = 0;
          for (const Slice& slice : nine_slices(source, dest, corner, scale)) {
            // Corner widths of zero leave pieces without area; these draw nothing and may have any
            // source.
            if (slice.dest.IsEmpty()) continue;
            // Intersecting a rectangle with one that contains it gives it back unchanged, so
            // equality means it lies inside.
            EXPECT_EQ(slice.source.Intersect(source), slice.source);
            EXPECT_EQ(slice.dest.Intersect(dest), slice.dest);
            EXPECT_FALSE(slice.source.IsEmpty()) << "a destination piece with nothing to draw in it";
            area += static_cast<long long>(slice.dest.Width()) * slice.dest.Height();
          }
          // With the pieces kept inside, a gap makes the sum too small and an overlap too large;
          // the last destination needs 1220 * 920 = 1122400.
          EXPECT_EQ(area, static_cast<long long>(dest.Width()) * dest.Height());
        }
}

}  // namespace

// Large skin images kept at the size they are drawn: the area-averaging shrink as the rows are
// read, and the image cache choosing it only for large images drawn smaller.
#include "ui/render/png_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "ui/render/image_cache.h"
#include "zip_writer.h"

namespace ui_test {
namespace {

using ui::CairoSurfacePtr;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of `width` x `height` whose columns up to `split` have the straight RGBA colour `left`
// (0xAARRGGBB), the rest `right`.
std::string strip_png(int width, int height, int split, std::uint32_t left, std::uint32_t right) {
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const auto& [from, to, colour] : {std::tuple(0, split, left), std::tuple(split, width, right)}) {
    cairo_set_source_rgba(cr, (colour >> 16 & 0xFF) / 255.0, (colour >> 8 & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                          (colour >> 24) / 255.0);
    cairo_rectangle(cr, from, 0, to - from, height);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::string bytes;
  cairo_surface_write_to_png_stream(surface.get(), append, &bytes);
  return bytes;
}

std::uint32_t pixel(cairo_surface_t* image, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

TEST(PngDecoder, ShrinksByAreaWithoutBleedingAcrossFrames) {
  // Two frames of 10 x 10 pixels, opaque red and half-transparent blue, shrunk to 6 x 6 each:
  // every output pixel lies inside one frame, so each keeps its frame's colour exactly
  // (premultiplied, as cairo keeps it).
  const std::string png = strip_png(20, 10, 10, 0xFFFF0000, 0x800000FF);
  ASSERT_EQ(ui::png_size(png), (ui::Size{20, 10}));
  const CairoSurfacePtr shrunk = ui::decode_png_shrunk(png, {12, 6});
  ASSERT_NE(shrunk, nullptr);
  ASSERT_EQ(cairo_image_surface_get_width(shrunk.get()), 12);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(pixel(shrunk.get(), x, y), x < 6 ? 0xFFFF0000u : 0x80000080u) << x << "," << y;

  // Where an output pixel straddles both, it takes each part by its area: half opaque red and
  // half transparent give red at half alpha, premultiplied.
  const CairoSurfacePtr straddling = ui::decode_png_shrunk(strip_png(4, 1, 2, 0xFFFF0000, 0x00000000), {1, 1});
  ASSERT_NE(straddling, nullptr);
  EXPECT_EQ(pixel(straddling.get(), 0, 0), 0x80800000u);
}

TEST(PngDecoder, RefusesWhatItCannotShrink) {
  const std::string png = strip_png(20, 10, 10, 0xFFFF0000, 0xFF00FF00);
  EXPECT_EQ(ui::decode_png_shrunk(png, {21, 10}), nullptr);  // larger than the image
  EXPECT_EQ(ui::decode_png_shrunk(png, {0, 5}), nullptr);
  EXPECT_EQ(ui::decode_png_shrunk(png.substr(0, png.size() - 30), {10, 5}), nullptr);  // cut short
  EXPECT_EQ(ui::decode_png_shrunk("not a png at all, but long enough", {1, 1}), nullptr);
  EXPECT_EQ(ui::png_size(png.substr(0, 20)), std::nullopt);
}

TEST(ImageCache, KeepsOnlyLargeImagesDrawnSmallerAtTheirDrawnSize) {
  test_support::TempDir dir;
  // A strip of two 1 500 x 1 000 frames (12 MB decoded) and a small image.
  write_zip(dir.path() / "skin.zip", {{"strip.png", strip_png(3000, 1000, 1500, 0xFFFF0000, 0xFF0000FF)},
                                      {"small.png", strip_png(20, 10, 10, 0xFFFF0000, 0xFF0000FF)}});
  auto archive = ui::SkinArchive::OpenFile(dir.wide("skin.zip"));
  ASSERT_TRUE(archive);
  ui::ImageCache cache;
  cache.SetArchive(std::make_shared<const ui::SkinArchive>(std::move(*archive)));

  ui::ImageSpec frame{L"strip.png", ui::Rect{1500, 0, 3000, 1000}, {}, 255};
  const ui::ImageCache::Drawing shrunk = cache.ForDrawing(frame, {300, 200});
  ASSERT_NE(shrunk.image, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(shrunk.image), 600);
  EXPECT_EQ(cairo_image_surface_get_height(shrunk.image), 200);
  EXPECT_EQ(shrunk.look.source, (ui::Rect{300, 0, 600, 200}));
  EXPECT_EQ(pixel(shrunk.image, 450, 100), 0xFF0000FFu);
  EXPECT_EQ(cache.ForDrawing(frame, {300, 200}).image, shrunk.image);  // decoded once per size

  const auto whole = [&](const ui::ImageSpec& look, ui::Size size) {
    const ui::ImageCache::Drawing drawing = cache.ForDrawing(look, size);
    return drawing.image != nullptr && drawing.image == cache.Get(look.file) && drawing.look.source == look.source;
  };
  EXPECT_TRUE(whole(frame, {1500, 1000}));  // drawn at its own size
  EXPECT_TRUE(whole(frame, {3000, 1000}));  // drawn larger
  EXPECT_TRUE(whole(ui::ImageSpec{L"strip.png", frame.source, {4, 4, 4, 4}, 255}, {300, 200}));  // nine slices
  EXPECT_TRUE(whole(ui::ImageSpec{L"small.png", std::nullopt, {}, 255}, {5, 5}));  // small
}

}  // namespace
}  // namespace ui_test

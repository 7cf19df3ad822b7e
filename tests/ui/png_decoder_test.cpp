// Large skin images kept at the size they are drawn: the area-averaging shrink as the rows are
// read, and the image cache choosing it only for large images drawn smaller.
#include "ui/render/png_decoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui/render/image_cache.h"
#include "zip_writer.h"

namespace ui_test {
namespace {

// A PNG of `width` x `height` whose columns up to `split` have the straight RGBA colour `left`
// (0xAARRGGBB), the rest `right`.
std::string strip_png(int width, int height, int split, std::uint32_t left, std::uint32_t right) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<int>(i % static_cast<size_t>(width)) < split ? left : right;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words in memory on this machine
  png_alloc_size_t size = 0;
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr), 0);
  std::string bytes(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr), 0);
  bytes.resize(size);
  return bytes;
}

// A word as the canvas keeps it: premultiplied.
std::uint32_t pixel(const ui::Canvas* image, int x, int y) { return image->Row(y)[x]; }

TEST(PngDecoder, ShrinksByAreaWithoutBleedingAcrossFrames) {
  // Two frames of 10 x 10 pixels, opaque red and half-transparent blue, shrunk to 6 x 6 each:
  // every output pixel lies inside one frame, so each keeps its frame's colour exactly
  // (premultiplied, as the canvas keeps it).
  const std::string png = strip_png(20, 10, 10, 0xFFFF0000, 0x800000FF);
  ASSERT_EQ(ui::png_size(png), (ui::Size{20, 10}));
  const ui::Canvas shrunk = ui::decode_png_shrunk(png, {12, 6});
  ASSERT_EQ(shrunk.GetSize(), (ui::Size{12, 6}));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x)
      ASSERT_EQ(pixel(&shrunk, x, y), x < 6 ? 0xFFFF0000u : 0x80000080u) << x << "," << y;

  // Where an output pixel straddles both, it takes each part by its area: half opaque red and
  // half transparent give red at half alpha, premultiplied.
  const ui::Canvas straddling = ui::decode_png_shrunk(strip_png(4, 1, 2, 0xFFFF0000, 0x00000000), {1, 1});
  ASSERT_FALSE(straddling.IsEmpty());
  EXPECT_EQ(pixel(&straddling, 0, 0), 0x80800000u);
}

TEST(PngDecoder, DecodesWholeImagesPremultipliedAndNothingElse) {
  const std::string png = strip_png(4, 2, 2, 0xFFFF0000, 0x800000FF);
  const ui::Canvas image = ui::decode_png(png);
  ASSERT_EQ(image.GetSize(), (ui::Size{4, 2}));
  EXPECT_EQ(pixel(&image, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(pixel(&image, 2, 1), 0x80000080u);
  EXPECT_TRUE(ui::decode_png(png.substr(0, png.size() - 30)).IsEmpty());
  EXPECT_TRUE(ui::decode_png("not a png at all, but long enough").IsEmpty());
}

TEST(PngDecoder, RefusesWhatItCannotShrink) {
  const std::string png = strip_png(20, 10, 10, 0xFFFF0000, 0xFF00FF00);
  EXPECT_TRUE(ui::decode_png_shrunk(png, {21, 10}).IsEmpty());  // larger than the image
  EXPECT_TRUE(ui::decode_png_shrunk(png, {0, 5}).IsEmpty());
  EXPECT_TRUE(ui::decode_png_shrunk(png.substr(0, png.size() - 30), {10, 5}).IsEmpty());  // cut short
  EXPECT_TRUE(ui::decode_png_shrunk("not a png at all, but long enough", {1, 1}).IsEmpty());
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
  EXPECT_EQ(shrunk.image->GetSize(), (ui::Size{600, 200}));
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

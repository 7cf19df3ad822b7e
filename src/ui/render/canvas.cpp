/*
 * Sizes the pixel buffer, reads single pixels and saves the whole as PNG. The buffer holds
 * premultiplied colour; PixelAt and SavePng convert to straight colour on the way out and leave
 * the buffer unchanged.
 */
#include "ui/render/canvas.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/file_system.h"

namespace ui {
namespace {

// Divides each channel by alpha, rounding to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
// 128. Alpha 0 returns early, as it would divide by zero. A channel must not exceed alpha, or its
// result passes 255 and spills into the neighbouring bits.
std::uint32_t unpremultiply(std::uint32_t premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0) return 0;
  auto channel = [&](int shift) { return (((premultiplied >> shift) & 0xFFu) * 255u + alpha / 2) / alpha; };
  return alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace

void Canvas::Resize(Size size) {
  size_ = {std::max(size.cx, 0), std::max(size.cy, 0)};
  pixels_.assign(static_cast<std::size_t>(size_.cx) * static_cast<std::size_t>(size_.cy), 0);
  // If either side is 0 there are no pixels, so 5 by 0 is stored as 0 by 0.
  if (pixels_.empty()) size_ = {};
}

std::uint32_t Canvas::PixelAt(Point p) const {
  if (!Rect::FromSize({}, size_).Contains(p)) return 0;
  return unpremultiply(Row(p.y)[p.x]);
}

bool Canvas::SavePng(const std::wstring& path) const {
  if (IsEmpty()) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::open_file(path, "wb"), &std::fclose);
  if (!file) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size_.cx);
  image.height = static_cast<png_uint_32>(size_.cy);
  // PNG keeps straight colours; our words lie in memory as blue, green, red, alpha.
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> straight(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), straight.begin(), unpremultiply);
  const bool written = png_image_write_to_stdio(&image, file.get(), 0, straight.data(), 0, nullptr) != 0;
  png_image_free(&image);
  // Flushing here brings out late write errors, such as a full disk; the result of the closing
  // fclose is dropped.
  return written && std::fflush(file.get()) == 0;
}

}  // namespace ui

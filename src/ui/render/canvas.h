#pragma once
// An image in memory: the pixels a window paints into, and the decoded images of its skin.
// Pixels are premultiplied 32-bit words 0xAARRGGBB in the machine's order, rows one after the
// other without padding (in memory: blue, green, red, alpha; what both systems' windows take:
// X11's 32-bit images and Windows' layered windows). The backends show a window's canvas (X11,
// Win32) or keep it (headless); SavePng writes it as a person would see it, transparency
// included.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace ui {

class Canvas {
 public:
  Canvas() = default;
  explicit Canvas(Size size) { Resize(size); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas(Canvas&&) = default;
  Canvas& operator=(Canvas&&) = default;

  // Gives the canvas a new size (negative sides count as 0); the contents are cleared to
  // transparent.
  void Resize(Size size);
  Size GetSize() const { return size_; }
  bool IsEmpty() const { return pixels_.empty(); }
  // Row `y` (0 <= y < height): width words.
  std::uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.cx); }
  const std::uint32_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.cx);
  }
  // The 0xAARRGGBB colour of one pixel, not premultiplied; 0 outside the canvas.
  std::uint32_t PixelAt(Point p) const;
  bool SavePng(const std::wstring& path) const;

 private:
  std::vector<std::uint32_t> pixels_;
  Size size_;
};

}  // namespace ui

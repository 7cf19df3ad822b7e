#pragma once
// The in-memory image a window paints into: premultiplied 32-bit ARGB, one pixel per device
// pixel. The backends show it (X11) or keep it (headless); SavePng writes it as a person would
// see it, transparency included.
#include <string>

#include "ui/geometry.h"
#include "ui/render/cairo_handles.h"

namespace ui {

class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Gives the canvas a new size; the contents are cleared to transparent.
  void Resize(Size size);
  Size GetSize() const { return size_; }
  // Null until the first Resize to a non-empty size.
  cairo_surface_t* Surface() const { return surface_.get(); }
  // The 0xAARRGGBB colour of one pixel, not premultiplied; 0 outside the canvas.
  std::uint32_t PixelAt(Point p) const;
  bool SavePng(const std::wstring& path) const;

 private:
  CairoSurfacePtr surface_;
  Size size_;
};

}  // namespace ui

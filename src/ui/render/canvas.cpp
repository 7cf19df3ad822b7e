#include "ui/render/canvas.h"

#include "platform/file_system.h"

namespace ui {

void Canvas::Resize(Size size) {
  size_ = size;
  surface_.reset();
  if (size.cx > 0 && size.cy > 0)
    surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy));
}

std::uint32_t Canvas::PixelAt(Point p) const {
  if (!surface_ || !Rect::FromSize({}, size_).Contains(p)) return 0;
  cairo_surface_flush(surface_.get());
  const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                             static_cast<ptrdiff_t>(p.y) * cairo_image_surface_get_stride(surface_.get());
  const std::uint32_t premultiplied = reinterpret_cast<const std::uint32_t*>(row)[p.x];
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0) return 0;
  auto channel = [&](int shift) { return (((premultiplied >> shift) & 0xFFu) * 255u + alpha / 2) / alpha; };
  return alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

bool Canvas::SavePng(const std::wstring& path) const {
  if (!surface_) return false;
  return cairo_surface_write_to_png(surface_.get(), platform::native_path(path).c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui

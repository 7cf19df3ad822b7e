#include "ui/render/icon_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <memory>

#include "platform/file_system.h"

namespace ui {
namespace {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};

// One pixel of the loader's straight RGB(A) bytes as the canvas's premultiplied ARGB.
std::uint32_t premultiplied(const guint8* pixel, bool has_alpha) {
  const std::uint32_t alpha = has_alpha ? pixel[3] : 255u;
  auto channel = [&](int i) { return (pixel[i] * alpha + 127u) / 255u; };
  return alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
}

}  // namespace

bool load_icon_file(const std::wstring& path, Canvas& icon) {
  GError* error = nullptr;
  const std::unique_ptr<GdkPixbuf, PixbufUnref> pixbuf(
      gdk_pixbuf_new_from_file(platform::native_path(path).c_str(), &error));
  g_clear_error(&error);
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) return false;
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return false;

  const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf.get()) != FALSE;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  const int source_stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf.get());
  icon.Resize({width, height});
  cairo_surface_t* surface = icon.Surface();
  cairo_surface_flush(surface);
  unsigned char* target = cairo_image_surface_get_data(surface);
  const int target_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * target_stride);
    const guint8* from = source + static_cast<std::ptrdiff_t>(y) * source_stride;
    for (int x = 0; x < width; ++x) row[x] = premultiplied(from + x * channels, has_alpha);
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

}  // namespace ui

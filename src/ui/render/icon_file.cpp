#include "ui/render/icon_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace ui {
namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, ObjectUnref>;
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, ObjectUnref>;

// The file is fed to the decoder in blocks of this size.
constexpr std::streamsize kBlockBytes = 64 * 1024;

// The decoder announces the picture's size before it allocates the pixels; a size of 0 x 0
// asked for here makes it stop without allocating them.
void refuse_large_picture(GdkPixbufLoader* loader, int width, int height, gpointer too_large) {
  if (width <= kMaxIconSide && height <= kMaxIconSide) return;
  *static_cast<bool*>(too_large) = true;
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// Feeds the whole file to the loader; false when it cannot be read or the loader refuses it.
bool feed(GdkPixbufLoader* loader, const std::wstring& path) {
  std::ifstream in(platform::native_path(path), std::ios::binary);
  std::vector<char> block(kBlockBytes);
  bool fed = in.is_open();
  while (fed && in.read(block.data(), kBlockBytes).gcount() > 0) {
    fed = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(block.data()),
                                  static_cast<gsize>(in.gcount()), nullptr) != FALSE;
  }
  return fed && !in.bad();
}

// The file's picture as the ICO decoder reads it; null when it is no ICO or too large.
PixbufPtr decode_ico(const std::wstring& path) {
  const LoaderPtr loader(gdk_pixbuf_loader_new_with_type("ico", nullptr));
  if (!loader) return nullptr;
  bool too_large = false;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuse_large_picture), &too_large);
  const bool fed = feed(loader.get(), path);
  // Closed in every case: the loader must be closed before it goes.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!fed || !closed || too_large || pixbuf == nullptr) return nullptr;
  return PixbufPtr(static_cast<GdkPixbuf*>(g_object_ref(pixbuf)));
}

// One pixel of the loader's straight RGB(A) bytes as the canvas's premultiplied ARGB.
std::uint32_t premultiplied(const guint8* pixel, bool has_alpha) {
  const std::uint32_t alpha = has_alpha ? pixel[3] : 255u;
  auto channel = [&](int i) { return (pixel[i] * alpha + 127u) / 255u; };
  return alpha << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
}

}  // namespace

bool load_icon_file(const std::wstring& path, Canvas& icon) {
  const PixbufPtr pixbuf = decode_ico(path);
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) return false;
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());

  const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf.get()) != FALSE;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  const int source_stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf.get());
  icon.Resize({width, height});
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = icon.Row(y);
    const guint8* from = source + static_cast<std::ptrdiff_t>(y) * source_stride;
    for (int x = 0; x < width; ++x) row[x] = premultiplied(from + x * channels, has_alpha);
  }
  return true;
}

}  // namespace ui

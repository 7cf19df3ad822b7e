/*
 * Computes each pixel of a small round logo from its distance to the centre and lets GdkPixbuf
 * encode the result as an .ico file, creating the target's folder when needed.
 */
#include "logo_icon.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace harness {
namespace {

constexpr int kSide = 48;

// One RGBA pixel of the logo at (x, y).
void paint(guchar* pixel, int x, int y) {
  // The centre is 23.5, between pixels, which keeps the disc symmetric. Halfway out the shade is
  // 0.825, giving red 206, green 107 and blue 24; a corner lies at about 1.41 and becomes fully
  // transparent.
  const double centre = (kSide - 1) / 2.0;
  const double distance = std::hypot(x - centre, y - centre) / centre;  // 0 in the middle, 1 at the edge
  const double shade = 1.0 - 0.35 * distance;
  const bool ring = distance > 0.55 && distance < 0.68;
  pixel[0] = static_cast<guchar>(ring ? 255 : 250 * shade);
  pixel[1] = static_cast<guchar>(ring ? 236 : 130 * shade);
  pixel[2] = static_cast<guchar>(ring ? 200 : 30 * shade);
  // Anti-aliased edge: full inside, fading over the last pixel.
  pixel[3] = static_cast<guchar>(255 * std::clamp((1.0 - distance) * centre, 0.0, 1.0));
}

}  // namespace

void write_logo_icon(const std::filesystem::path& path) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kSide, kSide);
  if (pixbuf == nullptr) throw std::runtime_error("no memory for the logo");
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < kSide; ++y) {
    // Rows may be padded, so they are stepped by the stride, not by 48 * 4 bytes.
    for (int x = 0; x < kSide; ++x) paint(pixels + y * stride + x * 4, x, y);
  }
  std::filesystem::create_directories(path.parent_path());
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "ico", &error, nullptr) != FALSE;
  g_object_unref(pixbuf);
  if (!saved) {
    // The message is copied first, because g_clear_error frees it.
    const std::string reason = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error(path.string() + ": the logo could not be written: " + reason);
  }
}

}  // namespace harness

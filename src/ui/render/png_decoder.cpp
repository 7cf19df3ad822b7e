#include "ui/render/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/attribute_values.h"
#include "ui/render/area_scaler.h"
#include "ui/render/pixel_ops.h"

namespace ui {
namespace {

struct PngReader {
  std::string_view bytes;
  size_t position = 0;

  bool Read(unsigned char* data, size_t length) {
    if (bytes.size() - position < length) return false;
    std::memcpy(data, bytes.data() + position, length);
    position += length;
    return true;
  }
};

void read_for_libpng(png_structp png, png_bytep data, size_t length) {
  if (!static_cast<PngReader*>(png_get_io_ptr(png))->Read(data, length)) png_error(png, "truncated");
}

// libpng reports through longjmp; warnings are not worth a line.
void ignore_warning(png_structp, png_const_charp) {}

// Reads every row of the PNG into `scaler` as 8-bit RGBA; false when libpng fails or the image
// is interlaced. Every libpng call that can fail happens inside this frame, which holds no
// object a longjmp could skip and changes no local after setjmp.
bool read_rows(png_structp png, png_infop info, PngReader& reader, AreaScaler& scaler, std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &reader, read_for_libpng);
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
  png_set_expand(png);  // palette and low-bit grey to 8 bits, a transparent colour to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != row.size()) return false;
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
    png_read_row(png, row.data(), nullptr);
    scaler.AddRow(row.data());
  }
  return true;
}

}  // namespace

std::optional<Size> png_size(std::string_view bytes) {
  // Signature (8 bytes), IHDR length and type (8), then width and height, big-endian.
  constexpr size_t kHeader = 24;
  if (bytes.size() < kHeader || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0 ||
      bytes.substr(12, 4) != "IHDR")
    return std::nullopt;
  const auto number = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
  };
  const std::uint32_t width = number(16);
  const std::uint32_t height = number(20);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

Canvas decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Canvas canvas;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return canvas;
  // Our words lie in memory as blue, green, red, alpha; libpng gives straight colours.
  image.format = PNG_FORMAT_BGRA;
  if (image.width > attr::kMaxLength || image.height > attr::kMaxLength) {
    png_image_free(&image);
    return canvas;
  }
  canvas.Resize({static_cast<int>(image.width), static_cast<int>(image.height)});
  if (png_image_finish_read(&image, nullptr, canvas.Row(0), 0, nullptr) == 0) {
    png_image_free(&image);
    return Canvas();
  }
  for (int y = 0; y < canvas.GetSize().cy; ++y) {
    std::uint32_t* row = canvas.Row(y);
    for (int x = 0; x < canvas.GetSize().cx; ++x) row[x] = premultiply(row[x]);
  }
  return canvas;
}

Canvas decode_png_shrunk(std::string_view bytes, Size size) {
  const std::optional<Size> own = png_size(bytes);
  if (!own || size.cx <= 0 || size.cy <= 0 || size.cx > own->cx || size.cy > own->cy) return Canvas();
  Canvas canvas(size);
  AreaScaler scaler(own->cx, own->cy, canvas);
  std::vector<png_byte> row(static_cast<size_t>(own->cx) * 4);
  PngReader reader{bytes};

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignore_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool read = info != nullptr && read_rows(png, info, reader, scaler, row);
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!read) return Canvas();
  return canvas;
}

}  // namespace ui

// Window icons read from .ico files, as the launcher's res/logo.ico: only the ICO format, and no
// picture larger than an icon, whatever the downloaded bytes claim.
#include "ui/render/icon_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Writes a width x height picture of one colour (straight RGBA) in `format` ("ico", "png",
// "bmp", ...) with the system's image library.
void write_picture(const std::filesystem::path& path, const char* format, int width, int height, guint32 rgba) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, rgba);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), format, nullptr, nullptr)) << format;
  g_object_unref(pixbuf);
}

// Writes a black RGB PNG of `side` x `side` pixels one row at a time: a few kilobytes on disk
// that decode to side * side * 3 bytes.
void write_large_png(const std::filesystem::path& path, png_uint_32 side) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const std::vector<png_byte> row(size_t{side} * 3);
  bool written = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < side; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  ASSERT_TRUE(written);
}

// An ICO whose one entry is a bitmap header claiming `side` x `side` pixels, without the pixels.
std::string ico_claiming(std::uint32_t side) {
  std::string bytes;
  const auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  put(0, 2), put(1, 2), put(1, 2);                         // reserved, type icon, one entry
  put(side & 0xFF, 1), put(side & 0xFF, 1), put(0, 2);     // the entry's sizes (0: 256), colours
  put(1, 2), put(32, 2), put(40, 4), put(22, 4);           // planes, bits, bytes, offset
  put(40, 4), put(side, 4), put(2 * side, 4);              // bitmap header: size, width, height * 2
  put(1, 2), put(32, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  return bytes;
}

// The peak resident memory of this process (VmHWM) since the object was made, in KiB: the
// kernel's high-water mark is reset to what is resident now when it is made.
class PeakMemoryGrowth {
 public:
  PeakMemoryGrowth() : start_(Reset()) {}
  long kib() const { return Peak() - start_; }

 private:
  static long Reset() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return Peak();
  }
  static long Peak() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
  }
  long start_;
};

TEST(IconFile, AnIcoFileIsReadAtItsOwnSizeWithItsColoursUpToTheLargestIcoEntry) {
  test_support::TempDir dir;
  for (const int side : {32, 48, 256}) {
    SCOPED_TRACE(side);
    write_picture(dir.path() / "logo.ico", "ico", side, side, 0x3366CC80);  // half transparent blue
    ui::Canvas icon;
    ASSERT_TRUE(ui::load_icon_file(dir.wide("logo.ico"), icon));
    EXPECT_EQ(icon.GetSize().cx, side);
    EXPECT_EQ(icon.GetSize().cy, side);
    const std::uint32_t pixel = icon.PixelAt({5, 5});
    EXPECT_EQ(pixel >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x33, 2);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0xCC, 2);
  }
}

TEST(IconFile, WhatIsNoPictureLeavesTheIconAlone) {
  test_support::TempDir dir;
  ui::Canvas icon;
  EXPECT_FALSE(ui::load_icon_file(dir.write("logo.ico", "not an icon"), icon));
  EXPECT_FALSE(ui::load_icon_file(dir.wide("missing.ico"), icon));
  EXPECT_EQ(icon.GetSize().cx, 0);
}

TEST(IconFile, APictureOfAnotherFormatNamedIcoIsRefused) {
  test_support::TempDir dir;
  for (const char* format : {"png", "bmp", "tiff", "jpeg"}) {
    SCOPED_TRACE(format);
    write_picture(dir.path() / "logo.ico", format, 32, 32, 0x3366CCFF);
    ui::Canvas icon;
    EXPECT_FALSE(ui::load_icon_file(dir.wide("logo.ico"), icon));
    EXPECT_EQ(icon.GetSize().cx, 0);
  }
}

TEST(IconFile, APictureLargerThanAnIconIsRefusedBeforeItsPixelsTakeMemory) {
  test_support::TempDir dir;
  // 4 000 x 4 000 RGB pixels are 48 MB once decoded.
  write_large_png(dir.path() / "large.ico", 4000);
  dir.write("claims.ico", ico_claiming(16000));
  for (const char* name : {"large.ico", "claims.ico"}) {
    SCOPED_TRACE(name);
    ui::Canvas icon;
    const PeakMemoryGrowth growth;
    EXPECT_FALSE(ui::load_icon_file(dir.wide(name), icon));
    EXPECT_LT(growth.kib(), 8 * 1024);
    EXPECT_EQ(icon.GetSize().cx, 0);
  }
}

}  // namespace

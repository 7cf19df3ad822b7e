// Window icons read from .ico files, as the launcher's res/logo.ico.
#include "ui/render/icon_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// Writes a width x height .ico of one colour (straight RGBA) with the system's image library.
void write_ico(const std::filesystem::path& path, int width, int height, guint32 rgba) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, rgba);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "ico", nullptr, nullptr));
  g_object_unref(pixbuf);
}

TEST(IconFile, AnIcoFileIsReadAtItsOwnSizeWithItsColours) {
  test_support::TempDir dir;
  write_ico(dir.path() / "logo.ico", 32, 32, 0x3366CC80);  // half transparent blue
  ui::Canvas icon;
  ASSERT_TRUE(ui::load_icon_file(dir.wide("logo.ico"), icon));
  EXPECT_EQ(icon.GetSize().cx, 32);
  EXPECT_EQ(icon.GetSize().cy, 32);
  const std::uint32_t pixel = icon.PixelAt({5, 5});
  EXPECT_EQ(pixel >> 24, 0x80u);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x33, 2);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0xCC, 2);
}

TEST(IconFile, WhatIsNoPictureLeavesTheIconAlone) {
  test_support::TempDir dir;
  ui::Canvas icon;
  EXPECT_FALSE(ui::load_icon_file(dir.write("logo.ico", "not an icon"), icon));
  EXPECT_FALSE(ui::load_icon_file(dir.wide("missing.ico"), icon));
  EXPECT_EQ(icon.GetSize().cx, 0);
}

}  // namespace

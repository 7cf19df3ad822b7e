// Draws the launcher's program icon (the one Windows shows for the executable) and writes it as
// an .ico file holding one PNG image per size, the form Windows reads since Vista. The only
// argument is the file to write. Exit code 0 when it was written.
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../skin_images/palette.h"

namespace {

// The sizes Windows asks for: small icons, the taskbar, Explorer's views.
constexpr int kSides[] = {16, 24, 32, 48, 256};

// The logo at `side` pixels: a rounded tile in the windows' blue, a white "play" mark.
sketch::Canvas draw(int side) {
  sketch::Canvas canvas(side, side);
  cairo_t* cr = canvas.cr.get();
  const double s = side;
  sketch::rounded_rect(cr, 0.03 * s, 0.03 * s, 0.94 * s, 0.94 * s, 0.22 * s);
  cairo_clip_preserve(cr);
  sketch::linear(cr, 0, 0, s, s, palette::sky(), palette::indigo());
  cairo_fill(cr);
  sketch::glow(cr, 0.3 * s, 0.25 * s, 0.6 * s, palette::white(0.25));
  cairo_reset_clip(cr);
  cairo_move_to(cr, 0.38 * s, 0.28 * s);
  cairo_line_to(cr, 0.74 * s, 0.5 * s);
  cairo_line_to(cr, 0.38 * s, 0.72 * s);
  cairo_close_path(cr);
  sketch::set(cr, palette::white());
  cairo_fill(cr);
  return canvas;
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// The .ico layout: a header, one 16-byte entry per image, then the images.
std::string icon_file(const std::vector<std::string>& pngs) {
  std::string out;
  put16(out, 0);
  put16(out, 1);  // an icon, not a cursor
  put16(out, static_cast<unsigned>(pngs.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    const int side = kSides[i];
    out += static_cast<char>(side >= 256 ? 0 : side);  // 0 stands for 256
    out += static_cast<char>(side >= 256 ? 0 : side);
    out += '\0';  // no palette
    out += '\0';
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, static_cast<std::uint32_t>(pngs[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(pngs[i].size());
  }
  for (const std::string& png : pngs) out += png;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: app_icon_generator <file.ico>\n");
    return 2;
  }
  std::vector<std::string> pngs;
  for (const int side : kSides) {
    std::string png;
    if (cairo_surface_write_to_png_stream(draw(side).surface.get(), append, &png) != CAIRO_STATUS_SUCCESS) return 1;
    pngs.push_back(std::move(png));
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << icon_file(pngs);
  out.close();
  if (out.fail()) {
    std::fprintf(stderr, "app_icon_generator: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

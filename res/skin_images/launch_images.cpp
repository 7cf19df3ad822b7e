// The launch page's animation: 23 frames of a round badge with a comet circling its rim, a
// breathing glow and a game pad, side by side in one strip. Each frame turns the comet by
// 1/23 of a circle, so the strip loops without a jump.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "images.h"
#include "palette.h"

namespace {

using namespace sketch;

constexpr int kFrames = 23;
constexpr int kSize = 360;
constexpr double kCentre = kSize / 2.0;
constexpr double kTrack = 134;  // radius of the track the comet runs on
constexpr double kTail = 1.45 * M_PI;

void badge(cairo_t* cr, double breath) {
  glow(cr, kCentre, kCentre, 178, palette::indigo(0.30 + 0.12 * breath));
  linear(cr, 0, kCentre - 150, 0, kCentre + 150, palette::panel_top(), palette::panel_bottom());
  cairo_arc(cr, kCentre, kCentre, 150, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  set(cr, palette::white(0.10));
  cairo_arc(cr, kCentre, kCentre, 149, 0, 2 * M_PI);
  cairo_stroke(cr);
  // The track the comet runs on.
  cairo_set_line_width(cr, 8);
  set(cr, palette::white(0.06));
  cairo_arc(cr, kCentre, kCentre, kTrack, 0, 2 * M_PI);
  cairo_stroke(cr);
}

// The tail's colour at every pixel of a frame, by how far behind the head its angle lies: the
// tail is stroked once with it, so no part of it is blended twice (pieces that overlap show
// light seams).
Surface tail_colours(double head) {
  Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize));
  unsigned char* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < kSize; ++x) {
      const double angle = std::atan2(y + 0.5 - kCentre, x + 0.5 - kCentre);
      const double behind = std::fmod(std::fmod(head - angle, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
      const double t = behind <= kTail ? 1 - behind / kTail : 0;
      row[x] = premultiplied(mix(palette::indigo(0.0), palette::sky(1.0), t * t));
    }
  }
  cairo_surface_mark_dirty(image.get());
  return image;
}

void comet(cairo_t* cr, double head) {
  const Surface colours = tail_colours(head);
  cairo_set_source_surface(cr, colours.get(), 0, 0);
  cairo_set_line_width(cr, 8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_arc(cr, kCentre, kCentre, kTrack, head - kTail, head);
  cairo_stroke(cr);
  const double x = kCentre + kTrack * std::cos(head), y = kCentre + kTrack * std::sin(head);
  glow(cr, x, y, 26, palette::sky(0.9));
  set(cr, palette::white());
  cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
  cairo_fill(cr);
}

void game_pad(cairo_t* cr, double breath) {
  const double cx = kCentre, cy = 118;
  glow(cr, cx, cy, 70, palette::sky(0.12 + 0.10 * breath));
  linear(cr, 0, cy - 30, 0, cy + 34, palette::white(0.95), sketch::hex("#c7d2fe"));
  cairo_new_path(cr);
  rounded_rect(cr, cx - 56, cy - 26, 112, 44, 22);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx - 38, cy + 14, 20, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx + 38, cy + 14, 20, 0, 2 * M_PI);
  cairo_fill(cr);
  // Cross pad on the left, two buttons on the right.
  set(cr, palette::panel_bottom());
  rounded_rect(cr, cx - 44, cy - 5, 22, 7, 2);
  rounded_rect(cr, cx - 36.5, cy - 12.5, 7, 22, 2);
  cairo_fill(cr);
  set(cr, palette::sky());
  cairo_arc(cr, cx + 28, cy + 2, 5, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, palette::indigo());
  cairo_arc(cr, cx + 40, cy - 8, 5, 0, 2 * M_PI);
  cairo_fill(cr);
}

void frame(cairo_t* cr, int index) {
  const double phase = static_cast<double>(index) / kFrames;
  const double breath = 0.5 + 0.5 * std::cos(2 * M_PI * phase);
  badge(cr, breath);
  comet(cr, -M_PI / 2 + 2 * M_PI * phase);
  game_pad(cr, breath);
}

}  // namespace

bool draw_launch_frames(const std::string& dir) {
  Canvas strip(kSize * kFrames, kSize);
  cairo_t* cr = strip.cr.get();
  for (int i = 0; i < kFrames; ++i) {
    cairo_save(cr);
    cairo_rectangle(cr, i * kSize, 0, kSize, kSize);
    cairo_clip(cr);
    cairo_translate(cr, i * kSize, 0);
    frame(cr, i);
    cairo_restore(cr);
  }
  return save(strip, dir, "launch_update_frame.png");
}

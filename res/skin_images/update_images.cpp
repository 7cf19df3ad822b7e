// The update page: its background with the panel's shadow and emblem, the progress bar pair
// and the scroll bar's thumb.
#include <cmath>

#include "images.h"
#include "palette.h"

namespace {

using namespace sketch;

// The panel leaves 30 pixels free on each side of the 730 x 500 image (30 + 670 + 30 and 30 + 440
// + 30), which is the room the shadow has.
constexpr double kPanelX = 30, kPanelY = 30, kPanelW = 670, kPanelH = 440, kRadius = 14;

void shadow(cairo_t* cr) {
  // Layers of faint rounded rectangles stand in for a blur.
  for (int i = 24; i >= 1; --i) {
    // Runs from 0.04 for the outermost layer to 0.96 for the innermost. The layers nest, so their
    // opacities build up towards the panel.
    const double t = 1.0 - i / 25.0;
    set(cr, palette::ink(0.05 * t * t));
    // The 6 moves the shadow down. The largest layer (i = 24) spans 8.4 to 721.6 across and 21.6
    // to 490.4 down, still inside the image.
    rounded_rect(cr, kPanelX - i * 0.9, kPanelY - i * 0.6 + 6, kPanelW + i * 1.8, kPanelH + i * 1.2, kRadius + i);
    cairo_fill(cr);
  }
}

void panel(cairo_t* cr) {
  linear(cr, 0, kPanelY, 0, kPanelY + kPanelH, palette::panel_top(), palette::panel_bottom());
  rounded_rect(cr, kPanelX, kPanelY, kPanelW, kPanelH, kRadius);
  // Keeps the outline after filling, because the clip below is made from it.
  cairo_fill_preserve(cr);
  // Saved before clipping, so that the restore lifts the clip again for the border.
  cairo_save(cr);
  cairo_clip(cr);
  // This glow reaches past the panel's right edge (610 + 320 against 700); the clip cuts it off at
  // the rounded outline.
  glow(cr, kPanelX + kPanelW - 90, kPanelY + 40, 320, palette::indigo(0.22));
  glow(cr, kPanelX + 60, kPanelY + kPanelH, 260, palette::sky(0.08));
  // Header strip and its rule.
  set(cr, palette::white(0.035));
  cairo_rectangle(cr, kPanelX, kPanelY, kPanelW, 48);
  cairo_fill(cr);
  set(cr, palette::white(0.07));
  cairo_rectangle(cr, kPanelX, kPanelY + 48, kPanelW, 1);
  cairo_fill(cr);
  cairo_restore(cr);
  set(cr, palette::white(0.09));
  cairo_set_line_width(cr, 1);
  // A line of width 1 is centred on its path, so the half-pixel inset makes the straight sides
  // cover whole pixels, 30 to 31 on the left.
  rounded_rect(cr, kPanelX + 0.5, kPanelY + 0.5, kPanelW - 1, kPanelH - 1, kRadius);
  cairo_stroke(cr);
  // A small accent before the header's title.
  linear(cr, 0, kPanelY + 16, 0, kPanelY + 32, palette::sky(), palette::indigo());
  rounded_rect(cr, kPanelX + 8, kPanelY + 17, 3, 14, 1.5);
  cairo_fill(cr);
}

void notes_card(cairo_t* cr) {
  set(cr, palette::white(0.03));
  // Fixed image coordinates: the card ends at x = 431, clear of the emblem's outer ring, which
  // starts at 572 - 104 = 468.
  rounded_rect(cr, 74, 147, 357, 187, 8);
  cairo_fill(cr);
}

void emblem(cairo_t* cr) {
  const double cx = 572, cy = 222;
  glow(cr, cx, cy, 150, palette::indigo(0.35));
  cairo_set_line_width(cr, 1.5);
  set(cr, palette::white(0.08));
  cairo_arc(cr, cx, cy, 104, 0, 2 * M_PI);
  cairo_stroke(cr);
  const double dashes[] = {2, 7};
  cairo_set_dash(cr, dashes, 2, 0);
  set(cr, palette::sky(0.35));
  cairo_arc(cr, cx, cy, 84, 0, 2 * M_PI);
  cairo_stroke(cr);
  // Dashes stay set on the context; left on, they would break up the arrow and tray strokes below.
  cairo_set_dash(cr, nullptr, 0, 0);
  linear(cr, cx - 60, cy - 60, cx + 60, cy + 60, palette::sky(), palette::indigo());
  cairo_arc(cr, cx, cy, 62, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, palette::white(0.18));
  cairo_arc(cr, cx, cy, 62, M_PI * 1.05, M_PI * 1.95);
  // Runs back from right to left, so both arcs form one outline, which the fill closes.
  cairo_arc_negative(cr, cx, cy - 8, 56, M_PI * 1.9, M_PI * 1.1);
  cairo_fill(cr);
  // The download arrow over its tray.
  set(cr, palette::white(0.96));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 7);
  // Shaft and head share one stroke, so the translucent white is not laid on twice where they
  // meet.
  cairo_move_to(cr, cx, cy - 30);
  cairo_line_to(cr, cx, cy + 10);
  cairo_move_to(cr, cx - 17, cy - 6);
  cairo_line_to(cr, cx, cy + 11);
  cairo_line_to(cr, cx + 17, cy - 6);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 25, cy + 20);
  cairo_line_to(cr, cx - 25, cy + 28);
  cairo_line_to(cr, cx + 25, cy + 28);
  cairo_line_to(cr, cx + 25, cy + 20);
  cairo_stroke(cr);
  // A few sparks around it.
  const double sparks[][3] = {{470, 140, 2.2}, {660, 150, 1.6}, {500, 315, 1.8}, {655, 300, 2.4}, {610, 110, 1.3}};
  for (const auto& s : sparks) {
    // The third number scales both parts: 2.2 gives a glow of radius 8.8 and a dot of radius 1.1.
    glow(cr, s[0], s[1], s[2] * 4, palette::white(0.5));
    set(cr, palette::white(0.9));
    cairo_arc(cr, s[0], s[1], s[2] / 2, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

}  // namespace

// The order matters, as each step paints over the one before: the panel has to cover the inner
// part of the shadow, and the card and emblem lie on the panel.
bool draw_update_background(const std::string& dir) {
  Canvas image(730, 500);
  shadow(image.cr.get());
  panel(image.cr.get());
  notes_card(image.cr.get());
  emblem(image.cr.get());
  return save(image, dir, "update_bg.png");
}

// Both images have the same size and outline, so the front one fits exactly over the back one.
bool draw_bar_pair(const std::string& dir, const std::string& prefix, int width, int height, double track_alpha) {
  const double r = height / 2.0;
  Canvas back(width, height);
  set(back.cr.get(), palette::white(track_alpha));
  rounded_rect(back.cr.get(), 0, 0, width, height, r);
  cairo_fill(back.cr.get());

  Canvas front(width, height);
  cairo_t* cr = front.cr.get();
  linear(cr, 0, 0, width, 0, palette::sky(), palette::indigo());
  rounded_rect(cr, 0, 0, width, height, r);
  cairo_fill(cr);
  // The fade spans the full height but only the top 55% is filled, so the gloss ends at an opacity
  // of about 0.16.
  linear(cr, 0, 0, 0, height, palette::white(0.35), palette::white(0.0));
  rounded_rect(cr, 0, 0, width, height * 0.55, r);
  cairo_fill(cr);
  // The front image is not written when the back one fails.
  return save(back, dir, prefix + "_back.png") && save(front, dir, prefix + "_front.png");
}

bool draw_scroll_thumb(const std::string& dir) {
  Canvas thumb(10, 242);
  set(thumb.cr.get(), palette::white(0.7));
  rounded_rect(thumb.cr.get(), 0, 0, 10, 242, 5);
  cairo_fill(thumb.cr.get());
  return save(thumb, dir, "vscrollbar.png");
}

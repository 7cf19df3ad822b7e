// The failure dialog's images (buttons of three stacked states, the feedback link, the
// failure message) and the unused window buttons and failure page.
#include <cmath>

#include "images.h"
#include "palette.h"

namespace {

using namespace sketch;

// The order matters: each value indexes the colour tables below and, multiplied by the state's
// height, gives its offset in the stacked image.
enum State { kNormal, kHot, kPushed };

void secondary_button(cairo_t* cr, State state, double top) {
  const double fill[] = {0.07, 0.13, 0.04};
  const double edge[] = {0.22, 0.38, 0.22};
  set(cr, palette::white(fill[state]));
  // The one-pixel inset leaves room for the outline, which is centred on this path and so reaches
  // half a pixel beyond it; without it the edge would run into the neighbouring state.
  rounded_rect(cr, 1, top + 1, 134, 40, 7);
  // Keeps the path, so the stroke below follows the same shape.
  cairo_fill_preserve(cr);
  set(cr, palette::white(edge[state]));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  text(cr, "取消", 16, false, palette::white(0.92), 0, top + (state == kPushed ? 1 : 0), 136, 42);
}

void primary_button(cairo_t* cr, State state, double top) {
  const char* from[] = {"#3b82f6", "#60a5fa", "#2563eb"};
  const char* to[] = {"#6366f1", "#818cf8", "#4f46e5"};
  // The gradient's ends move with `top`, so that each state gets the full run of colours and not a
  // slice of one long gradient.
  linear(cr, 0, top, 136, top + 42, hex(from[state]), hex(to[state]));
  rounded_rect(cr, 1, top + 1, 134, 40, 7);
  cairo_fill(cr);
  if (state != kPushed) {
    // A sheen over the upper half, fading out by 21 of the 42 pixels; the pushed state goes
    // without it and looks flat.
    linear(cr, 0, top, 0, top + 21, palette::white(0.18), palette::white(0));
    rounded_rect(cr, 1, top + 1, 134, 20, 7);
    cairo_fill(cr);
  }
  text(cr, "重试", 16, true, palette::white(), 0, top + (state == kPushed ? 1 : 0), 136, 42);
}

// Calls `draw` once per state with the top of its 42-pixel band: 0, 42 and 84, which fill the
// height of 126. A change of band height must be made here, in the canvas and in both button
// functions.
template <typename Draw>
bool stacked(const std::string& dir, const std::string& name, Draw draw) {
  Canvas image(136, 126);
  for (int s = kNormal; s <= kPushed; ++s) draw(image.cr.get(), static_cast<State>(s), s * 42.0);
  return save(image, dir, name);
}

void window_button(cairo_t* cr, State state, double top, bool close) {
  // The normal state has no plate, only the dimmer mark.
  if (state != kNormal) {
    set(cr, close ? hex(state == kHot ? "#e5484d" : "#c53030") : palette::white(state == kHot ? 0.12 : 0.2));
    rounded_rect(cr, 2, top + 2, 26, 26, 5);
    cairo_fill(cr);
  }
  set(cr, palette::white(state == kNormal ? 0.75 : 1.0));
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (close) {
    cairo_move_to(cr, 10.5, top + 10.5);
    cairo_line_to(cr, 19.5, top + 19.5);
    cairo_move_to(cr, 19.5, top + 10.5);
    cairo_line_to(cr, 10.5, top + 19.5);
  } else {
    cairo_move_to(cr, 10, top + 15.5);
    cairo_line_to(cr, 20, top + 15.5);
  }
  cairo_stroke(cr);
}

void warning_sign(cairo_t* cr, double cx, double cy, double r) {
  set(cr, palette::amber());
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  set(cr, palette::white());
  // With r = 30 the bar starts 17.4 above the centre and is 21.6 tall, so it ends 4.2 below; the
  // dot spans 9 to 18 below, which leaves a gap between them.
  rounded_rect(cr, cx - r * 0.13, cy - r * 0.58, r * 0.26, r * 0.72, r * 0.13);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy + r * 0.45, r * 0.15, 0, 2 * M_PI);
  cairo_fill(cr);
}

}  // namespace

bool draw_dialog_buttons(const std::string& dir) {
  return stacked(dir, "cancel_btn.png", secondary_button) && stacked(dir, "retry_btn.png", primary_button);
}

bool draw_dialog_notes(const std::string& dir) {
  Canvas feedback(72, 24);
  cairo_t* cr = feedback.cr.get();
  // A speech bubble before the link's text.
  set(cr, sketch::hex("#93c5fd"));
  cairo_set_line_width(cr, 1.4);
  rounded_rect(cr, 1.5, 6.5, 13, 9, 3);
  // The tail starts and ends on the bubble's lower edge, 6.5 + 9 = 15.5, and must move with it.
  cairo_move_to(cr, 4.5, 15.5);
  cairo_line_to(cr, 3.5, 19);
  cairo_line_to(cr, 7.5, 15.5);
  cairo_stroke(cr);
  text(cr, "联系客服", 12, false, sketch::hex("#93c5fd"), 18, 0, 54, 24, Align::kLeft);

  Canvas warning(208, 18);
  // The disc ends at x = 15.5, clear of the text that starts at 22.
  warning_sign(warning.cr.get(), 8, 9, 7.5);
  text(warning.cr.get(), "更新失败，请检查网络后重试", 13, false, hex("#e2e8f0"), 22, 0, 186, 18, Align::kLeft);
  return save(feedback, dir, "feedback.png") && save(warning, dir, "warning.png");
}

bool draw_window_buttons(const std::string& dir) {
  Canvas minimise(30, 90), close(30, 90);
  for (int s = kNormal; s <= kPushed; ++s) {
    window_button(minimise.cr.get(), static_cast<State>(s), s * 30.0, false);
    window_button(close.cr.get(), static_cast<State>(s), s * 30.0, true);
  }
  return save(minimise, dir, "min_btn.png") && save(close, dir, "close_btn.png");
}

bool draw_failed_background(const std::string& dir) {
  Canvas page(400, 252);
  cairo_t* cr = page.cr.get();
  linear(cr, 0, 0, 0, 252, palette::panel_top(), palette::panel_bottom());
  rounded_rect(cr, 0, 0, 400, 252, 12);
  cairo_fill(cr);
  set(cr, palette::white(0.07));
  cairo_rectangle(cr, 0, 44, 400, 1);
  cairo_fill(cr);
  // Drawn before the sign and around the same centre, so the glow shows only as a halo.
  glow(cr, 200, 118, 80, palette::amber(0.25));
  warning_sign(cr, 200, 118, 30);
  return save(page, dir, "failed_bg.png");
}

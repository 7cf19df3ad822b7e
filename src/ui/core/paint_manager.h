#pragma once
// The heart of one window's control tree: it owns the tree, finds controls by name, holds the
// window's fonts, images, default attributes and DPI scale, runs the controls' timers, routes
// mouse input, collects what needs drawing and draws it into the window's canvas, and hands
// the controls' notifications to the window.
//
// DPI: the scale is the DPI as a percentage of 96, held between 100 and 200. Layout values are
// unscaled; the tree is laid out and drawn in device pixels (Scale converts).
//
// Timers: SetTimer starts a periodic timer for a control; each due time arrives in that
// control's DoEvent as a kTimer event with the id. KillTimer(control) removes every timer of
// the control, and a destroyed control loses its timers. Timers run on the window's thread.
//
// Everything here runs on the window's thread.
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/control.h"
#include "ui/core/input_router.h"
#include "ui/core/timer_queue.h"
#include "ui/core/window_spec.h"
#include "ui/render/canvas.h"
#include "ui/render/font_table.h"
#include "ui/render/image_cache.h"

namespace ui {

using AttributeList = std::vector<std::pair<std::wstring, std::wstring>>;

// What the paint manager needs from its window.
class PaintManagerHost {
 public:
  virtual void OnNotify(const Notification& notification) = 0;
  // The scale changed from `old_percent`: the window resizes itself accordingly.
  virtual void OnScaleChanged(int old_percent, int new_percent) = 0;
  virtual TimePoint Now() const = 0;

 protected:
  ~PaintManagerHost() = default;
};

class PaintManager {
 public:
  explicit PaintManager(PaintManagerHost& host) : host_(host) {}
  ~PaintManager();
  PaintManager(const PaintManager&) = delete;
  PaintManager& operator=(const PaintManager&) = delete;

  // Takes the tree (replacing an earlier one) and attaches it to this manager.
  void SetRoot(std::unique_ptr<Control> root);
  Control* GetRoot() const { return root_.get(); }
  // The first control in tree order with the name, or null.
  Control* FindControl(std::wstring_view name) const;

  WindowSpec& Window() { return window_; }
  const WindowSpec& Window() const { return window_; }
  FontTable& Fonts() { return fonts_; }
  ImageCache& Images() { return images_; }
  // Attributes every control of a class gets before its own (the layout's defaults).
  void AddDefaultAttributes(std::wstring class_name, AttributeList attributes);
  const AttributeList& DefaultAttributes(std::wstring_view class_name) const;

  void SetDPI(int dpi);
  int GetDPI() const { return dpi_; }
  int GetScale() const { return scale_; }
  int Scale(int value) const;

  bool SetTimer(Control* control, int id, int elapse_ms);
  bool KillTimer(Control* control, int id);
  void KillTimer(Control* control);
  bool HasTimer(Control* control, int id) const { return timers_.Has(control, id); }
  std::optional<TimePoint> NextTimerDue() const { return timers_.NextDue(); }
  // Delivers every timer event due at `now`.
  void FireTimers(TimePoint now);

  // The client area's size in device pixels; the tree is laid out to fill it.
  void SetClientSize(Size size);
  Size GetClientSize() const { return client_; }
  void NeedUpdate();
  void Invalidate(const Rect& rect);
  bool NeedsPaint() const { return needs_layout_ || !dirty_.IsEmpty(); }
  // Lays the tree out when needed and draws what is dirty; returns the rectangle drawn.
  Rect Paint(Canvas& canvas);
  // Characters the last Paint could not show with any installed font.
  int MissingGlyphs() const { return missing_glyphs_; }

  // Lays the tree out first when needed, so input meets controls where they will be drawn.
  void HandleMouse(const MouseInput& input);
  void SendNotify(Control* control, std::wstring_view type);
  // Called by a control that is being destroyed.
  void ForgetControl(Control* control);

 private:
  void UpdateLayout();

  PaintManagerHost& host_;
  std::unique_ptr<Control> root_;
  WindowSpec window_;
  FontTable fonts_;
  ImageCache images_;
  std::map<std::wstring, AttributeList, std::less<>> defaults_;
  TimerQueue timers_;
  InputRouter input_;
  Size client_;
  Rect dirty_;
  bool needs_layout_ = true;
  int dpi_ = 96;
  int scale_ = 100;
  int missing_glyphs_ = 0;
};

}  // namespace ui

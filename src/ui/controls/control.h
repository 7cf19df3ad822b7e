#pragma once
// The base of every control: a named rectangle in a window with a background colour and image
// and a text, that lays itself out, draws itself through the painter and reacts to events.
//
// Position. A control placed by its parent's layout gets its rectangle from the parent
// (SetPos, in device pixels of the window). A float control is placed instead at its fixed
// position relative to its parent's top-left corner, with its fixed width and height; fixed
// values are unscaled layout pixels, scaled with the window's DPI when laid out.
//
// Layout attributes (SetAttribute; each subclass adds its own and passes the rest on):
//   name, text, float ("true"), pos ("x,y" or "left,top,right,bottom"), width, height,
//   visible, enabled, bkcolor ("#AARRGGBB"), bkimage (an image attribute, see image_spec.h).
// An attribute no class of the control accepts is reported with false and changes nothing.
//
// Identity: GetClass names the C++ class ("ControlUI"); GetInterface answers the interface
// names the control implements with the control itself, and null for others.
//
// A control belongs to one window's paint manager once attached; its timers are that
// manager's and end with the control.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/controls/event.h"
#include "ui/geometry.h"

namespace ui {

class PaintManager;
class Painter;

class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual std::wstring_view GetClass() const;
  virtual Control* GetInterface(std::wstring_view name);

  const std::wstring& GetName() const { return name_; }
  void SetName(std::wstring_view name) { name_ = name; }

  PaintManager* GetManager() const { return manager_; }
  Control* GetParent() const { return parent_; }
  // Joins a window's tree; containers pass their manager on to their children.
  virtual void Attach(PaintManager* manager, Control* parent);
  // This control or a descendant with the name; the first in tree order.
  virtual Control* FindControl(std::wstring_view name);
  // The deepest visible control whose rectangle holds the point, or null.
  virtual Control* FindControlAt(Point pt);

  bool IsFloat() const { return float_; }
  void SetFloat(bool value);
  Point GetFixedXY() const { return fixed_xy_; }
  void SetFixedXY(Point pt);
  int GetFixedWidth() const { return fixed_width_; }
  int GetFixedHeight() const { return fixed_height_; }
  void SetFixedWidth(int width);
  void SetFixedHeight(int height);
  // The rectangle in device pixels of the window.
  const Rect& GetPos() const { return pos_; }
  virtual void SetPos(const Rect& rect);

  bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const std::wstring& GetText() const { return text_; }
  virtual void SetText(std::wstring_view text);
  const std::wstring& GetBkImage() const { return bk_image_; }
  void SetBkImage(std::wstring_view image);
  std::uint32_t GetBkColor() const { return bk_color_; }
  void SetBkColor(std::uint32_t colour);

  virtual bool SetAttribute(std::wstring_view name, std::wstring_view value);
  virtual void DoEvent(Event& event);

  // Draws the control (and its children) where it meets `dirty`; nothing when hidden.
  void Paint(Painter& painter, const Rect& dirty);
  // Asks for the control's rectangle to be drawn again.
  void Invalidate();

 protected:
  virtual void PaintBackground(Painter& painter);
  virtual void PaintForeground(Painter& painter);
  virtual void PaintChildren(Painter& painter, const Rect& dirty);
  // Draws an image attribute text into `dest`; an empty text draws nothing.
  void DrawImage(Painter& painter, std::wstring_view image, const Rect& dest);
  // A layout value scaled to device pixels with the window's DPI (unscaled without a window).
  int Scale(int value) const;
  // The tree's layout changed: the window lays it out again before it next draws.
  void NeedUpdate();

 private:
  PaintManager* manager_ = nullptr;
  Control* parent_ = nullptr;
  std::wstring name_;
  std::wstring text_;
  std::wstring bk_image_;
  std::uint32_t bk_color_ = 0;
  Rect pos_;
  Point fixed_xy_;
  int fixed_width_ = 0;
  int fixed_height_ = 0;
  bool float_ = false;
  bool visible_ = true;
  bool enabled_ = true;
};

}  // namespace ui

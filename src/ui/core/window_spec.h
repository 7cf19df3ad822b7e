#pragma once
// What a layout says about its window as a whole, in unscaled pixels.
#include "ui/geometry.h"

namespace ui {

struct WindowSpec {
  Size size;            // the client area's size
  Size min_size;        // the smallest size the window may be given (0: no bound)
  Rect caption;         // dragging inside it moves the window; bottom 0 means no caption
  bool transparent = false;  // the window shows only what is drawn (per-pixel alpha)
};

}  // namespace ui

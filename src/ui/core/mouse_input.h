#pragma once
// Mouse input as a backend reports it to a window, in device pixels.
#include "ui/geometry.h"

namespace ui {

struct MouseInput {
  enum class Kind { kMove, kLeftDown, kLeftUp, kWheel, kLeave };
  Kind kind = Kind::kMove;
  Point pt;      // in the window's client area
  Point screen;  // on the screen
  int wheel = 0; // kWheel: whole notches, up positive (+1: one notch up)
};

}  // namespace ui

#pragma once
// Points, sizes and rectangles of the toolkit, in whole pixels. A rectangle holds its left and
// top edges and the edges just past its right and bottom, so its width is right - left.
#include <algorithm>
#include <climits>
#include <cstdint>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromSize(Point origin, Size size) {
    return {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  Size GetSize() const { return {Width(), Height()}; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Intersect(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  // The smallest rectangle holding both; an empty rectangle adds nothing.
  Rect Union(const Rect& other) const {
    if (IsEmpty()) return other;
    if (other.IsEmpty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  bool operator==(const Rect&) const = default;
};

// A layout value scaled to device pixels at `percent` (100 = unscaled), rounded half away
// from zero; computed in 64 bits and held to the range of int.
inline int ScaleByPercent(int value, int percent) {
  const std::int64_t scaled = (std::int64_t{value} * percent + (value >= 0 ? 50 : -50)) / 100;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, INT_MIN, INT_MAX));
}

}  // namespace ui

#pragma once
// The picture a layered window shows: a 32-bit top-down DIB section selected into a memory DC,
// which UpdateLayeredWindow reads. Its pixels are premultiplied B, G, R, A bytes in memory,
// the canvas's own layout, so a canvas's rows are copied in as they stand. Only the Win32
// backend's own files include this header.
#include <windows.h>

#include <cstdint>

#include "ui/geometry.h"
#include "ui/render/canvas.h"

namespace ui {

class Win32Bitmap {
 public:
  Win32Bitmap();
  ~Win32Bitmap();
  Win32Bitmap(const Win32Bitmap&) = delete;
  Win32Bitmap& operator=(const Win32Bitmap&) = delete;

  // Copies `rect` of `canvas` in, first making the bitmap the canvas's size when it is not
  // (then the whole canvas is copied); `opaque` sets every pixel's alpha to full on the way
  // (what Windows' ULW_OPAQUE shows; Wine blends by the alpha regardless). Returns the part
  // that changed, empty when the system could not make the bitmap.
  Rect CopyFrom(const Canvas& canvas, const Rect& rect, bool opaque);
  HDC Dc() const { return dc_; }
  Size GetSize() const { return size_; }

 private:
  bool Fit(Size size);
  void Free();

  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ original_ = nullptr;  // the DC's own bitmap, put back before ours is deleted
  std::uint32_t* bits_ = nullptr;
  Size size_;
};

}  // namespace ui

/*
 * Keeps a DIB section the size of the last canvas and copies changed rows into it. CopyFrom calls
 * Fit, which reuses the bitmap or replaces it through Free; the rectangle returned tells the
 * caller what to show again. The bitmap, its bits and its size are set and cleared together.
 */
#include "ui/backend/win32_bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ui {

Win32Bitmap::Win32Bitmap() : dc_(CreateCompatibleDC(nullptr)) {}

Win32Bitmap::~Win32Bitmap() {
  Free();
  if (dc_ != nullptr) DeleteDC(dc_);
}

void Win32Bitmap::Free() {
  if (bitmap_ == nullptr) return;
  SelectObject(dc_, original_);
  DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bits_ = nullptr;
  size_ = {};
}

bool Win32Bitmap::Fit(Size size) {
  if (size == size_ && bitmap_ != nullptr) return true;
  // Freed before the checks, so a failure leaves no bitmap and the next CopyFrom starts with a
  // whole copy.
  Free();
  if (dc_ == nullptr || size.cx <= 0 || size.cy <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down: row 0 first, as in the canvas
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr) return false;
  original_ = SelectObject(dc_, bitmap_);
  bits_ = static_cast<std::uint32_t*>(bits);
  size_ = size;
  return true;
}

Rect Win32Bitmap::CopyFrom(const Canvas& canvas, const Rect& rect, bool opaque) {
  const Size size = canvas.GetSize();
  // Read before Fit, which changes size_ and bitmap_: a new bitmap holds nothing of the earlier
  // picture, so copying `rect` alone would leave the rest blank.
  const bool fresh = size != size_ || bitmap_ == nullptr;
  if (!Fit(size)) return {};
  const Rect copied = fresh ? Rect::FromSize({}, size) : rect.Intersect(Rect::FromSize({}, size));
  if (copied.IsEmpty()) return {};
  GdiFlush();  // GDI may still be writing the bits
  const auto width = static_cast<std::size_t>(copied.Width());
  for (int y = copied.top; y < copied.bottom; ++y) {
    std::uint32_t* row = bits_ + static_cast<std::ptrdiff_t>(y) * size.cx + copied.left;
    const std::uint32_t* source = canvas.Row(y) + copied.left;
    if (opaque) {
      // 0x80102030 becomes 0xFF102030: only the alpha changes.
      std::transform(source, source + width, row, [](std::uint32_t pixel) { return pixel | 0xFF000000u; });
    } else {
      std::memcpy(row, source, width * sizeof *row);
    }
  }
  return copied;
}

}  // namespace ui

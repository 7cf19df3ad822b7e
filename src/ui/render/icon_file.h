#pragma once
// Window icons from .ico files. The file may come from a downloaded skin package, so its bytes
// are read by the ICO decoder only (a picture of another format named ".ico" is refused, never
// parsed by the decoder of its own format), and a picture larger than kMaxIconSide on either
// side is refused from its header, before memory for its pixels is taken.
#include <string>

#include "ui/render/canvas.h"

namespace ui {

// 256 pixels: the largest side an ICO directory entry can state, and so the largest icon
// Windows loads from a file; X11 window managers scale _NET_WM_ICON down to title-bar and
// task-bar sizes far below it.
inline constexpr int kMaxIconSide = 256;

// Fills `icon` with the picture at the size of the entry the decoder chooses; false, `icon`
// unchanged, when the file cannot be read as an ICO or its picture is too large.
bool load_icon_file(const std::wstring& path, Canvas& icon);

}  // namespace ui

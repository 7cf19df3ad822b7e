#pragma once
// Window icons from files: an .ico file (or any other picture format the system's image loader
// reads) taken at its own size. The file may come from a downloaded skin package, so a picture
// larger than kMaxIconSide on either side is refused rather than held in memory.
#include <string>

#include "ui/render/canvas.h"

namespace ui {

inline constexpr int kMaxIconSide = 1024;

// Fills `icon` with the picture; false, `icon` unchanged, when the file cannot be read as one.
bool load_icon_file(const std::wstring& path, Canvas& icon);

}  // namespace ui

#pragma once
// An image attribute of a layout. It is either a bare file name, or a list of key='value'
// pairs:
//   file    the image's name in the skin archive
//   source  left,top,right,bottom: the part of the image to draw (the whole image when absent)
//   corner  left,top,right,bottom: edge widths that keep their size when the image is
//           stretched (nine-slice); scaled with the window's DPI like everything else
//   fade    opacity from 0 to 255 (255 when absent)
// Unknown keys are ignored.
#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

struct ImageSpec {
  std::wstring file;
  std::optional<Rect> source;
  Rect corner;
  int fade = 255;

  static ImageSpec Parse(std::wstring_view text);
};

}  // namespace ui

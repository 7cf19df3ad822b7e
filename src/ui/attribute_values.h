#pragma once
// Conversions of layout attribute texts into values. Numbers follow the C library: leading
// white space, a sign and as many digits as there are; a text that starts with no number gives 0.
#include <cstdint>
#include <string_view>

#include "ui/geometry.h"

namespace ui::attr {

int ToInt(std::wstring_view text);
double ToDouble(std::wstring_view text);
// "true" (exactly so) is true; any other text is false.
bool ToBool(std::wstring_view text);
// "left,top,right,bottom"; missing parts are 0.
Rect ToRect(std::wstring_view text);
// "cx,cy"; missing parts are 0.
Size ToSize(std::wstring_view text);
// "#AARRGGBB", or "#RRGGBB" as an opaque colour, into 0xAARRGGBB; 0 (transparent) otherwise.
std::uint32_t ToColor(std::wstring_view text);

}  // namespace ui::attr

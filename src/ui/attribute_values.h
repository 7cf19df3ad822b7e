#pragma once
// Conversions of layout attribute texts into values. Numbers follow the C library: leading
// white space, a sign and as many digits as there are; a text that starts with no number gives 0.
//
// Layouts come from skin packages, which are downloaded: every number is held to a range as it
// is read (never wrapped), so no later arithmetic on it (DPI scaling, sums of positions,
// timer periods, pixel counts) can overflow.
#include <cstdint>
#include <string_view>

#include "ui/geometry.h"

namespace ui::attr {

// Coordinates and sizes, in layout or image pixels, lie within ±kMaxLength, the largest side of
// an image we decode whole (png_decoder.h; the bound of the cairo images the skins were first
// drawn with): twice that at the largest DPI scale, and sums of a few, stay far from overflow,
// and so does a frame strip's offset (a frame index up to kMaxLength times a frame width).
inline constexpr int kMaxLength = 32767;
// Other counts and values (progress bar ranges) lie within ±kMaxCount.
inline constexpr int kMaxCount = 1 << 20;

// Held to the range of int.
int ToInt(std::wstring_view text);
// Held to [min, max].
int ToInt(std::wstring_view text, int min, int max);
// Held to [min, max]; a text that is not a number ("nan" included) gives `min`.
double ToDouble(std::wstring_view text, double min, double max);
// A size or distance: held to [0, kMaxLength].
inline int ToLength(std::wstring_view text) { return ToInt(text, 0, kMaxLength); }
// "true" (exactly so) is true; any other text is false.
bool ToBool(std::wstring_view text);
// "left,top,right,bottom"; missing parts are 0; each held to ±kMaxLength.
Rect ToRect(std::wstring_view text);
// "cx,cy"; missing parts are 0; each held to [0, kMaxLength].
Size ToSize(std::wstring_view text);
// "#AARRGGBB", or "#RRGGBB" as an opaque colour, into 0xAARRGGBB; 0 (transparent) otherwise.
std::uint32_t ToColor(std::wstring_view text);

}  // namespace ui::attr

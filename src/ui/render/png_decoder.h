#pragma once
// PNG images of the skin as cairo surfaces: whole, or shrunk row by row while they are read so
// that a large image drawn small never occupies its full size in memory.
#include <optional>
#include <string_view>

#include "ui/geometry.h"
#include "ui/render/cairo_handles.h"

namespace ui {

// The size the PNG's header gives; nothing for bytes that are no PNG.
std::optional<Size> png_size(std::string_view bytes);

// The image decoded at its own size; null when it cannot be decoded.
CairoSurfacePtr decode_png(std::string_view bytes);

// The image decoded straight to `size` (no larger than its own in either direction; see
// AreaScaler); null when it cannot be decoded that way (an interlaced image needs all its rows
// at once) or at all.
CairoSurfacePtr decode_png_shrunk(std::string_view bytes, Size size);

}  // namespace ui

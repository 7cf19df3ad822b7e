#pragma once
// PNG images of the skin as canvases (premultiplied words): whole, or shrunk row by row while
// they are read so that a large image drawn small never occupies its full size in memory.
#include <optional>
#include <string_view>

#include "ui/geometry.h"
#include "ui/render/canvas.h"

namespace ui {

// The size the PNG's header gives; nothing for bytes that are no PNG.
std::optional<Size> png_size(std::string_view bytes);

// The image decoded at its own size; an empty canvas when it cannot be decoded or a side is
// longer than attr::kMaxLength.
Canvas decode_png(std::string_view bytes);

// The image decoded straight to `size` (no larger than its own in either direction; see
// AreaScaler); an empty canvas when it cannot be decoded that way (an interlaced image needs
// all its rows at once) or at all.
Canvas decode_png_shrunk(std::string_view bytes, Size size);

}  // namespace ui

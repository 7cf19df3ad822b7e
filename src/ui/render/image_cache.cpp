/*
 * Turns skin files into canvases on demand and remembers each outcome, failures included, so the
 * same request does not read the archive twice. ForDrawing goes by the size in a file's header and
 * takes either the full image from Get or a reduced copy from GetShrunk. The pointers handed out
 * lead into the cache's own maps and hold until SetArchive clears them or the cache is destroyed.
 */
#include "ui/render/image_cache.h"

#include "tq_common/log/file_logger.h"
#include "ui/render/png_decoder.h"

namespace ui {
namespace {

// `value` * `to` / `from`, rounded to the nearest whole number.
int scaled(int value, int to, int from) {
  // The doubled terms add half of `from` before dividing: 1 * 225 / 360 = 0.625 becomes (450 +
  // 360) / 720 = 1. `from` must not be 0, so ForDrawing turns away empty sources first.
  return static_cast<int>((static_cast<long long>(value) * to * 2 + from) / (static_cast<long long>(from) * 2));
}

}  // namespace

void ImageCache::SetArchive(std::shared_ptr<const SkinArchive> archive) {
  archive_ = std::move(archive);
  images_.clear();
  shrunk_.clear();
  sizes_.clear();
}

ImageCache::Drawing ImageCache::ForDrawing(const ImageSpec& look, Size size) {
  const bool corners = look.corner.left > 0 || look.corner.top > 0 || look.corner.right > 0 || look.corner.bottom > 0;
  if (corners || look.file.empty() || !archive_) return {Get(look.file), look};
  auto known = sizes_.find(look.file);
  if (known == sizes_.end()) {
    const auto bytes = archive_->Read(look.file);
    known = sizes_.emplace(look.file, bytes ? png_size(*bytes) : std::nullopt).first;
  }
  const std::optional<Size> own = known->second;
  if (!own || 4LL * own->cx * own->cy < kLargeImageBytes) return {Get(look.file), look};
  const Rect whole{0, 0, own->cx, own->cy};
  const Rect source = look.source.value_or(whole).Intersect(whole);
  const bool smaller = size.cx <= source.Width() && size.cy <= source.Height() && size != source.GetSize();
  if (source.IsEmpty() || size.cx <= 0 || size.cy <= 0 || !smaller) return {Get(look.file), look};
  // The whole image at the scale of the drawing, and the source at the same scale.
  const auto x = [&](int value) { return scaled(value, size.cx, source.Width()); };
  const auto y = [&](int value) { return scaled(value, size.cy, source.Height()); };
  // The ratio is that of the source, applied to the whole image: a 360 x 360 frame drawn at 225 x
  // 225 turns an 8280 x 360 strip into 5175 x 225, and the frame at 360..720 moves to 225..450.
  const Canvas* image = GetShrunk(look.file, {x(own->cx), y(own->cy)});
  if (image == nullptr) return {Get(look.file), look};
  ImageSpec shrunk = look;
  shrunk.source = Rect{x(source.left), y(source.top), x(source.right), y(source.bottom)};
  return {image, shrunk};
}

// Reads through `archive_` unchecked; ForDrawing has already made sure there is one.
const Canvas* ImageCache::GetShrunk(const std::wstring& file, Size size) {
  const auto key = std::tuple(file, size.cx, size.cy);
  auto found = shrunk_.find(key);
  if (found == shrunk_.end()) {
    const auto bytes = archive_->Read(file);
    found = shrunk_.emplace(key, bytes ? decode_png_shrunk(*bytes, size) : Canvas()).first;
  }
  return found->second.IsEmpty() ? nullptr : &found->second;
}

const Canvas* ImageCache::Get(std::wstring_view file) {
  if (file.empty()) return nullptr;
  auto found = images_.find(file);
  if (found == images_.end()) {
    Canvas image;
    if (archive_) {
      if (const auto bytes = archive_->Read(file)) image = decode_png(*bytes);
    }
    if (image.IsEmpty()) LOG_WRITE_W(log_level::kError, L"image %ls is missing from the skin", std::wstring(file).c_str());
    // Stored even when empty, which keeps the error above from being logged at every draw.
    found = images_.emplace(std::wstring(file), std::move(image)).first;
  }
  return found->second.IsEmpty() ? nullptr : &found->second;
}

}  // namespace ui

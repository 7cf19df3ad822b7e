#include "ui/render/image_cache.h"

#include <cstring>

#include "tq_common/log/file_logger.h"

namespace ui {
namespace {

struct PngReader {
  std::string_view bytes;
  size_t position = 0;
};

cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length) {
  auto& reader = *static_cast<PngReader*>(closure);
  if (reader.bytes.size() - reader.position < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader.bytes.data() + reader.position, length);
  reader.position += length;
  return CAIRO_STATUS_SUCCESS;
}

CairoSurfacePtr decode_png(std::string_view bytes) {
  PngReader reader{bytes};
  CairoSurfacePtr surface(cairo_image_surface_create_from_png_stream(read_png, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

}  // namespace

void ImageCache::SetArchive(std::shared_ptr<const SkinArchive> archive) {
  archive_ = std::move(archive);
  images_.clear();
}

cairo_surface_t* ImageCache::Get(std::wstring_view file) {
  if (file.empty()) return nullptr;
  if (const auto found = images_.find(file); found != images_.end()) return found->second.get();
  CairoSurfacePtr image;
  if (archive_) {
    if (const auto bytes = archive_->Read(file)) image = decode_png(*bytes);
  }
  if (!image) LOG_WRITE_W(log_level::kError, L"image %ls is missing from the skin", std::wstring(file).c_str());
  return images_.emplace(std::wstring(file), std::move(image)).first->second.get();
}

}  // namespace ui

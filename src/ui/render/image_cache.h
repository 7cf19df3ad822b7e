#pragma once
// The images of one window, decoded from its skin archive on first use and kept while the
// window lives. An image that is missing or not a PNG is remembered as missing, logged once,
// and drawn as nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/render/cairo_handles.h"
#include "ui/resource/skin_archive.h"

namespace ui {

class ImageCache {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The archive later images come from; images already decoded are dropped.
  void SetArchive(std::shared_ptr<const SkinArchive> archive);
  // The decoded image, or null.
  cairo_surface_t* Get(std::wstring_view file);

 private:
  std::shared_ptr<const SkinArchive> archive_;
  std::map<std::wstring, CairoSurfacePtr, std::less<>> images_;
};

}  // namespace ui

#pragma once
// The images of one window, decoded from its skin archive on first use and kept while the
// window lives. An image that is missing or not a PNG is remembered as missing, logged once,
// and drawn as nothing.
//
// A large image drawn smaller than it is, without nine-slice corners (the launch page's strip
// of animation frames: 8 280 x 360 pixels, 11.6 MB decoded, drawn at 225 x 225 from 360 x 360),
// is decoded straight to the size it is drawn at and kept in that size only: a window's memory
// then follows what it shows, not what its skin holds.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "ui/geometry.h"
#include "ui/render/canvas.h"
#include "ui/render/image_spec.h"
#include "ui/resource/skin_archive.h"

namespace ui {

class ImageCache {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The archive later images come from; images already decoded are dropped.
  void SetArchive(std::shared_ptr<const SkinArchive> archive);
  // The decoded image (premultiplied words), or null.
  const Canvas* Get(std::wstring_view file);

  // What to draw for `look` into a destination of `size`: the image and the look with its
  // source in that image's pixels (a shrunk copy's for a large image drawn smaller).
  struct Drawing {
    const Canvas* image;
    ImageSpec look;
  };
  Drawing ForDrawing(const ImageSpec& look, Size size);

  // Images of at least this many decoded bytes are kept at the size they are drawn.
  static constexpr long long kLargeImageBytes = 4LL << 20;

 private:
  // The image shrunk to `size`, decoded once per size; null when it cannot be.
  const Canvas* GetShrunk(const std::wstring& file, Size size);

  std::shared_ptr<const SkinArchive> archive_;
  // Empty canvases stand for images that could not be decoded.
  std::map<std::wstring, Canvas, std::less<>> images_;
  std::map<std::tuple<std::wstring, int, int>, Canvas> shrunk_;
  std::map<std::wstring, std::optional<Size>, std::less<>> sizes_;  // of the large ones' files, from their headers
};

}  // namespace ui

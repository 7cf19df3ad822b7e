/*
 * Opens zip archives for minizip with the platform's file opening in place of the stock one.
 */
#include "tq_common/zip_file.h"

#include <unzip.h>

#include "platform/file_system.h"

namespace {

// minizip's own stream functions, but for the opening.
voidpf open_stream(voidpf /*opaque*/, const void* path, int mode) {
  const bool create = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
  const bool existing = (mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0;
  const char* how = create ? "wb" : existing ? "r+b" : "rb";
  return path == nullptr ? nullptr : platform::open_file(static_cast<const wchar_t*>(path), how);
}

}  // namespace

void* open_zip_file(const std::wstring& path) {
  zlib_filefunc64_def streams{};
  fill_fopen64_filefunc(&streams);
  // Must follow the fill, which would overwrite it. The path travels as an untyped pointer, so
  // open_stream can cast it back to wide text.
  streams.zopen64_file = open_stream;
  return unzOpen2_64(path.c_str(), &streams);
}

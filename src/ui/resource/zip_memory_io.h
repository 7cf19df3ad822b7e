#pragma once
// minizip reads its archives through a table of file functions; this one reads a zip held in
// memory (the skin archive linked into the executable). Every open starts its own cursor, so
// several readers may use the same bytes.
#include <ioapi.h>

#include <string_view>

namespace ui {

// File functions over `bytes`, which must outlive every archive opened through them. Pass
// any non-null "path" to unzOpen2_64: it is not looked at.
zlib_filefunc64_def memory_zip_functions(const std::string_view& bytes);

}  // namespace ui

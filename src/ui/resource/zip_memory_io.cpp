/*
 * Lets minizip read a zip from memory through a set of callbacks. Each open allocates a cursor
 * with its own position; minizip hands it back as the stream to the other callbacks and ends with
 * close, which frees it.
 */
#include "ui/resource/zip_memory_io.h"

#include <cstring>
#include <new>

namespace ui {
namespace {

struct Cursor {
  std::string_view bytes;
  ZPOS64_T position = 0;
};

Cursor& cursor_of(voidpf stream) { return *static_cast<Cursor*>(stream); }

// The view is copied into the cursor, so the bytes must stay alive but the view object is needed
// just while opening. Out of memory gives null, which minizip takes as a failed open.
voidpf ZCALLBACK open_memory(voidpf opaque, const void*, int) {
  return new (std::nothrow) Cursor{*static_cast<const std::string_view*>(opaque)};
}

uLong ZCALLBACK read_memory(voidpf, voidpf stream, void* buffer, uLong size) {
  Cursor& cursor = cursor_of(stream);
  if (cursor.position >= cursor.bytes.size()) return 0;
  // With 100 bytes and the position at 90, a request for 16 copies 10 and the next one returns 0.
  const auto left = static_cast<ZPOS64_T>(cursor.bytes.size()) - cursor.position;
  const uLong count = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buffer, cursor.bytes.data() + cursor.position, count);
  cursor.position += count;
  return count;
}

uLong ZCALLBACK write_memory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tell_memory(voidpf, voidpf stream) { return cursor_of(stream).position; }

long ZCALLBACK seek_memory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  Cursor& cursor = cursor_of(stream);
  ZPOS64_T base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = cursor.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = cursor.bytes.size();
  // The end itself is a valid position: in 100 bytes, offset 0 from the end gives 100, while 20
  // past position 90 gives 110 and fails with the position unchanged.
  if (base + offset > cursor.bytes.size()) return -1;
  cursor.position = base + offset;
  return 0;
}

int ZCALLBACK close_memory(voidpf, voidpf stream) {
  delete static_cast<Cursor*>(stream);
  return 0;
}

int ZCALLBACK error_memory(voidpf, voidpf) { return 0; }

}  // namespace

zlib_filefunc64_def memory_zip_functions(const std::string_view& bytes) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = open_memory;
  functions.zread_file = read_memory;
  functions.zwrite_file = write_memory;
  functions.ztell64_file = tell_memory;
  functions.zseek64_file = seek_memory;
  functions.zclose_file = close_memory;
  functions.zerror_file = error_memory;
  functions.opaque = const_cast<std::string_view*>(&bytes);
  return functions;
}

}  // namespace ui

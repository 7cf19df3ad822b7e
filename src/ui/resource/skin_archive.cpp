/*
 * Checks that a file or a block of memory opens as a zip, then reads single entries from it by
 * name. The archive object keeps just the path or the view, with no open handle: each Read opens
 * the zip anew, finds the entry and closes the zip on return. So reads share no position, and a
 * file removed after the first check makes a later Read return nothing.
 */
#include "ui/resource/skin_archive.h"

#include <unzip.h>

#include <algorithm>
#include <memory>

#include "tq_common/string_helper.h"
#include "tq_common/zip_file.h"
#include "ui/resource/zip_memory_io.h"

namespace ui {
namespace {

struct ZipClose {
  void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipClose>;

// minizip's iCaseSensitivity: 2 compares names without regard to case.
constexpr int kCaseInsensitive = 2;

ZipHandle open_zip(const std::variant<std::wstring, std::string_view>& source) {
  if (const auto* path = std::get_if<std::wstring>(&source)) return ZipHandle(open_zip_file(*path));
  const auto& bytes = std::get<std::string_view>(source);
  zlib_filefunc64_def functions = memory_zip_functions(bytes);
  return ZipHandle(unzOpen2_64(&bytes, &functions));
}

std::optional<std::string> read_current(unzFile zip) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  // The size is the one the zip declares, so it is checked before the buffer is allocated; the 64
  // MiB bound also keeps it within the int and unsigned casts below.
  if (info.uncompressed_size > SkinArchive::kMaxEntryBytes) return std::nullopt;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
  std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
  const int read = bytes.empty() ? 0 : unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing checks the CRC once the whole entry was read.
  const int closed = unzCloseCurrentFile(zip);
  // A read error is negative and a truncated entry comes back short, so neither matches the
  // expected size; an empty entry compares 0 with 0 and yields an empty string, not nothing.
  if (read != static_cast<int>(bytes.size()) || closed != UNZ_OK) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<SkinArchive> SkinArchive::OpenFile(const std::wstring& path) {
  Source source = path;
  if (!Usable(source)) return std::nullopt;
  return SkinArchive(std::move(source));
}

std::optional<SkinArchive> SkinArchive::OpenMemory(std::string_view bytes) {
  Source source = bytes;
  if (!Usable(source)) return std::nullopt;
  return SkinArchive(std::move(source));
}

bool SkinArchive::Usable(const Source& source) { return open_zip(source) != nullptr; }

std::optional<std::string> SkinArchive::Read(std::wstring_view name) const {
  std::string entry = wide_to_utf8(name);
  std::replace(entry.begin(), entry.end(), '\\', '/');
  const ZipHandle zip = open_zip(source_);
  if (!zip || unzLocateFile(zip.get(), entry.c_str(), kCaseInsensitive) != UNZ_OK) return std::nullopt;
  return read_current(zip.get());
}

}  // namespace ui

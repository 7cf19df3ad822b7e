#pragma once
// The version resource of an executable file: its fixed file version, the translation its texts
// are declared in, and the table of version texts (ProductVersion, FileVersion, ...) of that
// translation. Reading never runs the file.
//
// On POSIX our executables carry the resource as a version record in the ELF section
// ".vexa_version", written by the build (cmake/VersionResource.cmake). Any ELF file, 32 or 64
// bit and of either byte order, is read through its section headers; every offset and size in
// it is checked against the file, so a truncated or hostile file just has no version.
//
// The record, all numbers little-endian:
//   "VXVR"                    4 bytes, the record's mark
//   format                    u16, 1
//   file version              4 × u16, most significant part first (3.0.0.1848 is 3, 0, 0, 1848)
//   language id, code page    2 × u16, the translation (0x0804 and 0x04b0 in ours)
//   text count                u16
//   texts                     per text: u16 byte count and UTF-8 bytes of its name, then the same
//                             for its value
// Bytes after the texts are ignored, so later formats may append fields.
//
// On Windows it is the file's real version resource (VERSIONINFO, written by the same CMake
// function), read with the version calls; of its texts the standard names are read.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct VersionRecord {
  std::array<std::uint16_t, 4> file_version{};
  std::uint16_t language = 0;
  std::uint16_t code_page = 0;
  std::map<std::wstring, std::wstring> texts;  // the first of a repeated name counts

  bool operator==(const VersionRecord&) const = default;
};

// The file's version resource; nothing when it has none, or when it cannot be read.
std::optional<VersionRecord> read_version_record(std::wstring_view path);

}  // namespace platform

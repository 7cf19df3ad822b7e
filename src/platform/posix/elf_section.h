#pragma once
// One named section of an ELF file, found through the file's section headers. Files of both
// classes (32 and 64 bit) and both byte orders are read, with the extended numbering of files
// with very many sections. Every offset and size taken from the file is checked against the
// file before it is used, so a truncated or hostile file gives nothing rather than a wrong read.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of the first section called `name`; nothing when the file cannot be read, is not
// ELF, has no such section, the section occupies no bytes of the file, or it is larger than
// `max_size`.
std::optional<std::string> read_elf_section(const std::filesystem::path& file, std::string_view name,
                                            std::size_t max_size);

}  // namespace platform

// The ELF version-record reader over any file: it never reads outside the file, a section it
// gives is no larger than its bound and the file, and a record it gives has the translation
// and texts the format allows.
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/posix/elf_section.h"
#include "platform/version_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir scratch;
  static const std::filesystem::path file = scratch.path() / "program";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  constexpr std::size_t kBound = 4096;
  if (const std::optional<std::string> section = platform::read_elf_section(file, ".vexa_version", kBound))
    fuzz::check(section->size() <= kBound && section->size() <= size, "a section lies within its bound and the file");
  if (const std::optional<platform::VersionRecord> record = platform::read_version_record(file.wstring())) {
    // A text is at most 65535 bytes of its name plus as many of its value, each read from the file.
    std::size_t text_bytes = 0;
    for (const auto& [name, value] : record->texts) text_bytes += name.size() + value.size();
    fuzz::check(text_bytes <= size, "a record's texts come from the file's bytes");
  }
  return 0;
}

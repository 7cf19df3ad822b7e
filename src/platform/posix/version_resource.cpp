/*
 * Turns the bytes of one ELF section into a VersionRecord. read_version_record fetches the
 * section, decode checks the mark and format and then pulls the fields in their stored order, and
 * RecordReader holds the remaining bytes, so a successful read moves the next one forward. A
 * record cut short at any field yields nothing rather than a partly filled result.
 */
#include "platform/version_resource.h"

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/posix/elf_section.h"

namespace platform {
namespace {

constexpr std::string_view kSectionName = ".vexa_version";
constexpr std::string_view kMark = "VXVR";
constexpr std::uint16_t kFormat = 1;
// Far more than any record of ours; a larger section is not a version record.
constexpr size_t kMaxRecordSize = 64 * 1024;

// Reads the record's fields in order; every read checks that the field lies inside it.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : rest_(bytes) {}

  std::optional<std::string_view> bytes(size_t count) {
    if (count > rest_.size()) return std::nullopt;
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }

  std::optional<std::uint16_t> u16() {
    const auto taken = bytes(2);
    if (!taken) return std::nullopt;
    // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended: bytes B0 04
    // give 0xB0 | 0x04 << 8 = 0x04B0.
    return static_cast<std::uint16_t>(static_cast<unsigned char>((*taken)[0]) |
                                      static_cast<unsigned char>((*taken)[1]) << 8);
  }

  std::optional<std::wstring> text() {
    const auto size = u16();
    const auto taken = size ? bytes(*size) : std::nullopt;
    if (!taken) return std::nullopt;
    return to_wide(CodePage::Utf8, *taken);
  }

 private:
  std::string_view rest_;
};

std::optional<VersionRecord> decode(std::string_view bytes) {
  RecordReader reader(bytes);
  // An empty optional compares unequal to a value, so a section too short for the mark or the
  // format is rejected here too.
  if (reader.bytes(kMark.size()) != kMark || reader.u16() != kFormat) return std::nullopt;
  VersionRecord record;
  for (auto& part : record.file_version) {
    const auto value = reader.u16();
    if (!value) return std::nullopt;
    part = *value;
  }
  const auto language = reader.u16();
  const auto code_page = reader.u16();
  const auto count = reader.u16();
  if (!language || !code_page || !count) return std::nullopt;
  record.language = *language;
  record.code_page = *code_page;
  for (std::uint16_t i = 0; i < *count; ++i) {
    // Two statements fix the order, name before value; as arguments of one call they could be read
    // either way round.
    auto name = reader.text();
    auto value = reader.text();
    if (!name || !value) return std::nullopt;
    record.texts.emplace(std::move(*name), std::move(*value));
  }
  return record;
}

}  // namespace

std::optional<VersionRecord> read_version_record(std::wstring_view path) {
  try {
    const auto section = read_elf_section(native_path(path), kSectionName, kMaxRecordSize);
    return section ? decode(*section) : std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace platform

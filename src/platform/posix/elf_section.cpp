#include "platform/posix/elf_section.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kMagic = "\x7f"
                                    "ELF";
constexpr unsigned kClass32 = 1;       // e_ident[EI_CLASS]
constexpr unsigned kClass64 = 2;
constexpr unsigned kLittleEndian = 1;  // e_ident[EI_DATA]
constexpr unsigned kBigEndian = 2;
constexpr std::uint64_t kNoBits = 8;            // SHT_NOBITS: a section with no bytes in the file
constexpr std::uint64_t kExtendedIndex = 0xffff;  // SHN_XINDEX
// Real section header and name tables stay far below this; a hostile file cannot make us
// allocate more.
constexpr std::uint64_t kMaxTableBytes = 16u << 20;

// Where the fields we use lie, in the file header and in a section header of each class.
struct Layout {
  size_t header_size;
  size_t table_offset_at;  // e_shoff
  size_t word;             // the width of offsets and sizes
  size_t entry_size_at;    // e_shentsize; e_shnum and e_shstrndx follow it
  size_t entry_size;       // the size of a section header
  size_t offset_at;        // sh_offset; sh_size follows it
  size_t link_at;          // sh_link
};
constexpr Layout kLayout32{52, 32, 4, 46, 40, 16, 24};
constexpr Layout kLayout64{64, 40, 8, 58, 64, 24, 40};

struct Section {
  std::uint64_t name = 0;  // offset in the name table
  std::uint64_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t link = 0;
};

class ElfReader {
 public:
  explicit ElfReader(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ElfReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  ElfReader(const ElfReader&) = delete;
  ElfReader& operator=(const ElfReader&) = delete;

  std::optional<std::string> section(std::string_view name, std::uint64_t max_size) {
    if (!read_header()) return std::nullopt;
    const auto table = read(table_offset_, count_ * entry_size_);
    if (!table || names_index_ >= count_) return std::nullopt;
    const auto names = contents(entry(*table, names_index_), kMaxTableBytes);
    if (!names) return std::nullopt;
    for (std::uint64_t i = 0; i < count_; ++i) {
      const Section candidate = entry(*table, i);
      if (name_at(*names, candidate.name) == name) return contents(candidate, max_size);
    }
    return std::nullopt;
  }

 private:
  bool read_header() {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    file_size_ = static_cast<std::uint64_t>(st.st_size);
    const auto ident = read(0, 16);
    if (!ident || !ident->starts_with(kMagic)) return false;
    const auto elf_class = static_cast<unsigned char>((*ident)[4]);
    const auto data = static_cast<unsigned char>((*ident)[5]);
    if ((elf_class != kClass32 && elf_class != kClass64) || (data != kLittleEndian && data != kBigEndian)) return false;
    layout_ = elf_class == kClass32 ? kLayout32 : kLayout64;
    big_endian_ = data == kBigEndian;

    const auto header = read(0, layout_.header_size);
    if (!header) return false;
    table_offset_ = number(*header, layout_.table_offset_at, layout_.word);
    entry_size_ = number(*header, layout_.entry_size_at, 2);
    count_ = number(*header, layout_.entry_size_at + 2, 2);
    names_index_ = number(*header, layout_.entry_size_at + 4, 2);
    if (table_offset_ == 0 || entry_size_ < layout_.entry_size) return false;
    if (count_ == 0 || names_index_ == kExtendedIndex) {
      // Files with very many sections keep the count and the name table's index in section 0.
      const auto first = read(table_offset_, entry_size_);
      if (!first) return false;
      const Section zero = entry(*first, 0);
      if (count_ == 0) count_ = zero.size;
      if (names_index_ == kExtendedIndex) names_index_ = zero.link;
    }
    return count_ > 0 && count_ <= kMaxTableBytes / entry_size_;
  }

  // `size` bytes at `offset`, only when all of them lie inside the file.
  std::optional<std::string> read(std::uint64_t offset, std::uint64_t size) const {
    if (offset > file_size_ || size > file_size_ - offset) return std::nullopt;
    std::string bytes(size, '\0');
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (got == 0 || (got < 0 && errno != EINTR)) return std::nullopt;
      if (got > 0) done += static_cast<size_t>(got);
    }
    return bytes;
  }

  std::uint64_t number(std::string_view bytes, size_t at, size_t width) const {
    std::uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes[at + (big_endian_ ? i : width - 1 - i)]);
    }
    return value;
  }

  Section entry(std::string_view table, std::uint64_t index) const {
    const std::string_view bytes = table.substr(index * entry_size_, entry_size_);
    return Section{number(bytes, 0, 4), number(bytes, 4, 4), number(bytes, layout_.offset_at, layout_.word),
                   number(bytes, layout_.offset_at + layout_.word, layout_.word), number(bytes, layout_.link_at, 4)};
  }

  std::optional<std::string> contents(const Section& section, std::uint64_t max_size) const {
    if (section.type == kNoBits || section.size > max_size) return std::nullopt;
    return read(section.offset, section.size);
  }

  // The zero-terminated name at `offset`; nothing when it does not end inside the table.
  static std::optional<std::string_view> name_at(std::string_view names, std::uint64_t offset) {
    if (offset >= names.size()) return std::nullopt;
    const std::string_view rest = names.substr(offset);
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(0, end);
  }

  int fd_;
  std::uint64_t file_size_ = 0;
  Layout layout_ = kLayout64;
  bool big_endian_ = false;
  std::uint64_t table_offset_ = 0;
  std::uint64_t entry_size_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t names_index_ = 0;
};

}  // namespace

std::optional<std::string> read_elf_section(const fs::path& file, std::string_view name, std::size_t max_size) {
  try {
    return ElfReader(file).section(name, max_size);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace platform

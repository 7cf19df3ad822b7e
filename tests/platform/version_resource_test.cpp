/*
 * Checks the version record reader against ELF files assembled byte by byte. record_bytes builds
 * the record, elf_file wraps it in a minimal file of the wanted class and byte order, and
 * record_of writes that to disk and reads it back. The good files must give kHandWritten; the
 * damaged ones, made by overwriting fields of a good file at fixed offsets, must give no record.
 * Those offsets depend on the layout in elf_file, so the two have to change together.
 */
#include "platform/version_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace {

using platform::read_version_record;
using platform::VersionRecord;
using test_support::TempDir;

// Overwrites bytes that must already exist; it does not grow the string. Writing 0x0102 with width
// 2 gives 02 01, or 01 02 when big_endian is set.
void put(std::string& bytes, size_t at, size_t width, std::uint64_t value, bool big_endian = false) {
  for (size_t i = 0; i < width; ++i) {
    bytes[at + (big_endian ? width - 1 - i : i)] = static_cast<char>(value >> (8 * i) & 0xff);
  }
}

// Little-endian whatever the file around it uses: elf_file inserts the record as finished bytes,
// even into big-endian files.
void append_u16(std::string& bytes, std::uint16_t value) {
  bytes += static_cast<char>(value & 0xff);
  bytes += static_cast<char>(value >> 8);
}

// The length counts UTF-8 bytes, not characters: "7.8 产品" is 4 + 6 = 10. It has to fit in 16 bits.
void append_text(std::string& bytes, std::string_view text) {
  append_u16(bytes, static_cast<std::uint16_t>(text.size()));
  bytes += text;
}

// A record written by hand from its documented layout.
std::string record_bytes() {
  std::string bytes = "VXVR";
  // In order: the format, the four version numbers, the language, the code page and the number of
  // texts that follow. The last must match the pairs appended below.
  for (const int value : {1, 7, 8, 9, 1848, 0x0804, 0x04b0, 2}) append_u16(bytes, static_cast<std::uint16_t>(value));
  append_text(bytes, "FileVersion");
  append_text(bytes, "7.8.9.1848");
  append_text(bytes, "ProductVersion");
  append_text(bytes, "7.8 产品");
  return bytes;
}

// The decoded form of record_bytes; a change to one needs the same change in the other.
const VersionRecord kHandWritten{{7, 8, 9, 1848}, 0x0804, 0x04b0,
                                 {{L"FileVersion", L"7.8.9.1848"}, {L"ProductVersion", L"7.8 产品"}}};

struct Shape {
  bool is64;
  bool big_endian;
};

// A minimal ELF file: the header, then the section header table (null section, name table,
// version record), then the names, then the record.
std::string elf_file(Shape shape, std::string_view record) {
  const size_t header = shape.is64 ? 64 : 52;
  const size_t entry = shape.is64 ? 64 : 40;
  const size_t word = shape.is64 ? 8 : 4;
  // The length is given because the text contains zeros that would end it early. .shstrtab starts
  // at offset 1 and .vexa_version at 11, the offsets passed to put_section below.
  const std::string names = std::string("\0.shstrtab\0.vexa_version\0", 25);
  const size_t names_at = header + 3 * entry;
  std::string bytes(names_at, '\0');
  bytes += names;
  bytes += record;
  const auto put_field = [&](size_t at, size_t width, std::uint64_t value) {
    put(bytes, at, width, value, shape.big_endian);
  };
  // The literal is split because E would otherwise be read as another hex digit of \x7f.
  bytes.replace(0, 4, "\x7f"
                      "ELF");
  put_field(4, 1, shape.is64 ? 2 : 1);
  put_field(5, 1, shape.big_endian ? 2 : 1);
  put_field(6, 1, 1);
  put_field(16, 2, 2);  // an executable
  put_field(20, 4, 1);
  const size_t after_entry = shape.is64 ? 40 : 32;  // e_shoff, then e_flags, e_ehsize, ...
  put_field(after_entry, word, header);
  // In a 64-bit file after_entry + word is 48, so these four fields land at 52, 58, 60 and 62; the
  // damage cases below use the same numbers.
  put_field(after_entry + word + 4, 2, header);
  put_field(after_entry + word + 10, 2, entry);
  put_field(after_entry + word + 12, 2, 3);
  put_field(after_entry + word + 14, 2, 1);
  const auto put_section = [&](size_t index, std::uint64_t name, std::uint64_t type, size_t at, size_t size) {
    const size_t base = header + index * entry;
    put_field(base, 4, name);
    put_field(base + 4, 4, type);
    put_field(base + (shape.is64 ? 24 : 16), word, at);
    put_field(base + (shape.is64 ? 32 : 20), word, size);
  };
  // Section 0 keeps its zeros, as ELF asks of the null section. Type 3 is a string table and type
  // 1 is program data.
  put_section(1, 1, 3, names_at, names.size());
  put_section(2, 11, 1, names_at + names.size(), record.size());
  return bytes;
}

std::optional<VersionRecord> record_of(const std::string& bytes) {
  TempDir dir;
  // The result is complete before dir is destroyed, so the file's directory object outlives the
  // read.
  return read_version_record(dir.write("file", bytes));
}

TEST(VersionResource, ReadsTheRecordFromEveryClassAndByteOrder) {
  for (const Shape shape : {Shape{false, false}, Shape{false, true}, Shape{true, false}, Shape{true, true}}) {
    SCOPED_TRACE(testing::Message() << "64 bit: " << shape.is64 << ", big endian: " << shape.big_endian);
    const auto record = record_of(elf_file(shape, record_bytes()));
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, kHandWritten);
  }
}

// Section counts and indexes too large for the 16-bit header fields are kept in section 0. The
// header then holds 0 and 0xffff to point there, even though the real values here are a small 3
// and 1.
TEST(VersionResource, ReadsTheRecordThroughExtendedSectionNumbering) {
  std::string bytes = elf_file({true, false}, record_bytes());
  put(bytes, 60, 2, 0);       // e_shnum: see section 0
  put(bytes, 62, 2, 0xffff);  // e_shstrndx: see section 0
  put(bytes, 64 + 32, 8, 3);  // section 0's size: the count
  put(bytes, 64 + 40, 4, 1);  // section 0's link: the name table
  const auto record = record_of(bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, kHandWritten);
}

// Each breaks one thing in a 64-bit little-endian file; none may give a record or read out of bounds.
TEST(VersionResource, BrokenOrHostileFilesHaveNoRecord) {
  // Offset of the version record's section header: the 64-byte file header, then two entries of 64
  // bytes.
  const size_t section2 = 64 + 2 * 64;
  // This is 2^64 - 8. Adding the 192 bytes of the section table wraps round to 184, which a plain
  // check of offset plus size against the file's end would accept.
  const std::uint64_t huge = ~std::uint64_t{0} - 7;
  // Several rows sit just past a limit: name table index 3 with three sections, 24 of the 25 name
  // bytes so that the last name loses its final zero, and a record one byte short.
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"not ELF", [](std::string& b) { b[1] = 'X'; }},
      {"unknown class", [](std::string& b) { put(b, 4, 1, 3); }},
      {"unknown byte order", [](std::string& b) { put(b, 5, 1, 0); }},
      {"no section table", [](std::string& b) { put(b, 40, 8, 0); }},
      {"section table past the end", [&](std::string& b) { put(b, 40, 8, b.size() - 10); }},
      {"section table offset wraps around", [&](std::string& b) { put(b, 40, 8, huge); }},
      {"section headers too small", [](std::string& b) { put(b, 58, 2, 16); }},
      {"more sections than the file holds", [](std::string& b) { put(b, 60, 2, 0xff00); }},
      {"extended count beyond any file",
       [](std::string& b) {
         put(b, 60, 2, 0);
         // 2^40 headers of 64 bytes would take 2^46 bytes, so the count has to be checked against
         // the file's size before memory is reserved for it.
         put(b, 64 + 32, 8, 1ull << 40);
       }},
      {"name table index out of range", [](std::string& b) { put(b, 62, 2, 3); }},
      {"name past the name table", [&](std::string& b) { put(b, section2, 4, 1000); }},
      {"name table cut before the last name ends", [](std::string& b) { put(b, 64 + 64 + 32, 8, 24); }},
      {"section data past the end", [&](std::string& b) { put(b, section2 + 24, 8, b.size() - 4); }},
      {"section data offset wraps around", [&](std::string& b) { put(b, section2 + 24, 8, huge); }},
      {"section without bytes in the file", [&](std::string& b) { put(b, section2 + 4, 4, 8); }},
      {"section too large for a record", [&](std::string& b) { put(b, section2 + 32, 8, 1u << 20); }},
      {"record cut inside its last text", [&](std::string& b) { put(b, section2 + 32, 8, record_bytes().size() - 1); }},
      {"record without its mark", [](std::string& b) { b[b.size() - record_bytes().size()] = 'X'; }},
      {"record of an unknown format", [](std::string& b) { put(b, b.size() - record_bytes().size() + 4, 2, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a newly built file, so a row breaks one thing and does not inherit the
    // damage of the row before.
    std::string bytes = elf_file({true, false}, record_bytes());
    c.damage(bytes);
    EXPECT_FALSE(record_of(bytes));
  }
}

TEST(VersionResource, FilesWithoutARecordHaveNone) {
  TempDir dir;
  std::ifstream in(VERSION_RECORD_FIXTURE, std::ios::binary);
  const std::string fixture(std::istreambuf_iterator<char>(in), {});
  // A fixture that could not be opened would leave this string empty, and the cut files below
  // would then have no record for the wrong reason.
  ASSERT_GT(fixture.size(), 4096u);
  // /proc/self/exe is this test program itself. Linkers usually place the section header table at
  // the end of the file, so losing even the last byte cuts that table short.
  const struct {
    const char* what;
    std::wstring path;
  } cases[] = {
      {"an executable without one", platform::wide_path("/proc/self/exe")},
      {"a text file", dir.write("text", "not an executable")},
      {"an empty file", dir.write("empty", "")},
      {"a missing file", dir.wide("missing")},
      {"a directory", dir.wide()},
      {"the ELF mark alone", dir.write("mark", fixture.substr(0, 4))},
      {"a cut header", dir.write("header", fixture.substr(0, 40))},
      {"a cut file", dir.write("half", fixture.substr(0, fixture.size() / 2))},
      {"a file missing its last byte", dir.write("short", fixture.substr(0, fixture.size() - 1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(read_version_record(c.path));
  }
}

}  // namespace

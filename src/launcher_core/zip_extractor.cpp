#include "launcher_core/zip_extractor.h"

#include <unzip.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

struct UnzClose {
  void operator()(void* zip) const { unzClose(zip); }
};
using Archive = std::unique_ptr<void, UnzClose>;

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned kMadeOnUnix = 3;
constexpr unsigned long kDosReadOnly = 0x01;
constexpr unsigned kUnixTypeMask = 0170000;
constexpr unsigned kUnixSymlink = 0120000;

struct Entry {
  std::wstring name;  // as stored, separators untouched
  unz_file_info64 info{};

  bool made_on_unix() const { return (info.version >> 8) == kMadeOnUnix; }
  unsigned unix_mode() const { return static_cast<unsigned>(info.external_fa >> 16); }
  bool is_symlink() const { return made_on_unix() && (unix_mode() & kUnixTypeMask) == kUnixSymlink; }
  bool is_directory() const { return name.ends_with(L'/') || name.ends_with(L'\\'); }
};

std::optional<Entry> current_entry(void* zip) {
  Entry entry;
  std::array<char, 4096> name{};
  if (unzGetCurrentFileInfo64(zip, &entry.info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
    return std::nullopt;
  const std::string_view bytes(name.data());
  entry.name = (entry.info.flag & kUtf8NameFlag) != 0 ? utf8_to_wide(bytes) : ansi_to_wide(bytes);
  return entry;
}

// The destination path of a relative name, or nothing when it would leave the destination.
std::optional<std::filesystem::path> target_of(const std::filesystem::path& destination, std::wstring relative) {
  for (wchar_t& c : relative)
    if (c == L'\\' || c == L'/') c = platform::kPathSeparator;
  const std::filesystem::path target = (destination / platform::native_path(relative)).lexically_normal();
  const std::filesystem::path inside = target.lexically_relative(destination.lexically_normal());
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return target;
}

std::chrono::system_clock::time_point modified_time(const tm_unz& date) {
  std::tm local{};
  local.tm_year = static_cast<int>(date.tm_year) - 1900;
  local.tm_mon = static_cast<int>(date.tm_mon);
  local.tm_mday = static_cast<int>(date.tm_mday);
  local.tm_hour = static_cast<int>(date.tm_hour);
  local.tm_min = static_cast<int>(date.tm_min);
  local.tm_sec = static_cast<int>(date.tm_sec);
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

unsigned permissions_for(const Entry& entry, const std::wstring& target) {
  unsigned mode = entry.made_on_unix() ? entry.unix_mode() & 0777u : platform::file_permissions(target).value_or(0644);
  if ((entry.info.external_fa & kDosReadOnly) != 0) mode &= ~0222u;
  return mode;
}

// Writes the open entry to a temporary sibling of `target`, then renames it into place.
bool write_entry(void* zip, const Entry& entry, const std::wstring& target) {
  const std::wstring temp = target + L".extracting";
  {
    std::ofstream out(platform::native_path(temp), std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(64 * 1024);
    int got = 0;
    while (out && (got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
      out.write(buffer.data(), got);
    out.close();
    // A short or corrupt entry (CRC mismatch is reported at close) never replaces the file.
    if (got < 0 || !out || unzCloseCurrentFile(zip) != UNZ_OK) {
      platform::delete_file(temp);
      return false;
    }
  }
  platform::set_file_permissions(temp, permissions_for(entry, target));
  platform::set_file_modified_time(temp, modified_time(entry.info.tmu_date));
  if (platform::rename_file(temp, target)) return true;
  platform::delete_file(temp);
  return false;
}

void extract_entry(void* zip, const Entry& entry, const std::filesystem::path& destination) {
  if (entry.is_symlink()) return;
  const auto target = target_of(destination, ZipExtractor::RelativeEntryName(entry.name));
  if (!target) return;
  const std::wstring path = platform::wide_path(*target);
  if (entry.is_directory()) {
    platform::create_directories(path);
    return;
  }
  platform::create_directories(get_parent_path(path));
  if (unzOpenCurrentFile(zip) != UNZ_OK) return;
  if (!write_entry(zip, entry, path)) unzCloseCurrentFile(zip);
}

bool extract(const std::wstring& archive, const std::wstring* text, const std::wstring& destination) {
  if (!platform::file_exists(archive)) return false;
  platform::create_directories(destination);
  const Archive zip(unzOpen64(platform::native_path(archive).c_str()));
  if (!zip) return false;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return false;
  const std::filesystem::path root = platform::native_path(destination);
  int rc = unzGoToFirstFile(zip.get());
  for (ZPOS64_T index = 0; index < global.number_entry && rc == UNZ_OK; ++index) {
    const auto entry = current_entry(zip.get());
    if (entry && (text == nullptr || entry->name.find(*text) != std::wstring::npos))
      extract_entry(zip.get(), *entry, root);
    rc = unzGoToNextFile(zip.get());
  }
  return true;
}

bool starts_with_separator(std::wstring_view name) {
  return !name.empty() && (name.front() == L'\\' || name.front() == L'/');
}

}  // namespace

bool ZipExtractor::ExtractAll(const std::wstring& archive, const std::wstring& destination) {
  return extract(archive, nullptr, destination);
}

bool ZipExtractor::ExtractMatching(const std::wstring& archive, const std::wstring& text,
                                   const std::wstring& destination) {
  return extract(archive, &text, destination);
}

std::wstring ZipExtractor::RelativeEntryName(std::wstring name) {
  static constexpr std::wstring_view kClimbs[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
  for (bool changed = true; changed;) {
    changed = false;
    if (name.size() >= 2 && name[1] == L':') {
      name.erase(0, 2);
      changed = true;
    }
    if (starts_with_separator(name)) {
      name.erase(0, 1);
      changed = true;
    }
    for (std::wstring_view climb : kClimbs) {
      const size_t at = name.find(climb);
      if (at == std::wstring::npos) continue;
      name.erase(0, at + climb.size());
      changed = true;
    }
  }
  if (name == L".." || name.starts_with(L"..\\") || name.starts_with(L"../")) name.erase(0, std::min<size_t>(3, name.size()));
  return name;
}

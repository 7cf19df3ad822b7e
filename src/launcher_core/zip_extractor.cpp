#include "launcher_core/zip_extractor.h"

#include <unzip.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "launcher_core/update_item.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/zip_file.h"

namespace {

namespace fs = std::filesystem;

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
  // The name's length comes first: names are not terminated, and may be up to 65 535 bytes.
  if (unzGetCurrentFileInfo64(zip, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  std::string name(entry.info.size_filename, '\0');
  if (unzGetCurrentFileInfo64(zip, nullptr, name.data(), entry.info.size_filename, nullptr, 0, nullptr, 0) != UNZ_OK)
    return std::nullopt;
  entry.name = (entry.info.flag & kUtf8NameFlag) != 0 ? utf8_to_wide(name) : ansi_to_wide(name);
  return entry;
}

// Whether `path` lies inside `root` (or is it), both normal.
bool lies_inside(const fs::path& path, const fs::path& root) {
  const fs::path inside = path.lexically_relative(root);
  return !inside.empty() && *inside.begin() != "..";
}

// Whether `path`, with the links of its existing part resolved, lies inside `real_root` (the
// destination's real path): a link already in the destination must not lead an entry out.
bool resolves_inside(const fs::path& path, const fs::path& real_root) {
  std::error_code error;
  const fs::path real = fs::weakly_canonical(path, error);
  return !error && lies_inside(real, real_root);
}

// Creates the directory `dir` when it resolves inside the destination; true when it then
// exists there. The second look catches a link planted while the folders were made.
bool make_directory_inside(const fs::path& dir, const fs::path& real_root) {
  return resolves_inside(dir, real_root) && platform::create_directories(platform::wide_path(dir)) &&
         resolves_inside(dir, real_root);
}

// The destination path of a relative name, or nothing when it would leave the destination.
std::optional<fs::path> target_of(const fs::path& destination, std::wstring relative) {
  for (wchar_t& c : relative)
    if (c == L'\\' || c == L'/') c = platform::kPathSeparator;
  const fs::path target = (destination / platform::native_path(relative)).lexically_normal();
  if (!lies_inside(target, destination.lexically_normal())) return std::nullopt;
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

// Where entries go: the destination as named and as it resolves, and the process's umask.
struct Destination {
  fs::path root;
  fs::path real_root;
  unsigned umask = 0;
};

unsigned permissions_for(const Entry& entry, const fs::path& target, unsigned umask) {
  unsigned mode = entry.made_on_unix() ? entry.unix_mode()
                                       : platform::file_permissions(platform::wide_path(target)).value_or(0644);
  // What a file created with those bits would get: the archive never grants group or others
  // more than the umask lets them have (a world-writable program would be anyone's to change).
  mode &= 0777u & ~umask;
  // The owner can always read the file back (its digest decides whether it is fetched again)
  // and replace it, unless the entry itself is marked read-only.
  mode |= 0600u;
  if ((entry.info.external_fa & kDosReadOnly) != 0) mode &= ~0222u;
  return mode;
}

// Writes the open entry through an AtomicFile; false when it could not be written whole.
bool write_entry(void* zip, const Entry& entry, const fs::path& target, unsigned umask) {
  platform::AtomicFile out(target);
  std::vector<char> buffer(64 * 1024);
  bool written = out.is_open();
  int got = 0;
  while (written && (got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    written = out.Write(std::string_view(buffer.data(), static_cast<size_t>(got)));
  // A short or corrupt entry (a CRC mismatch is reported at close) never replaces the file.
  if (!written || got < 0 || unzCloseCurrentFile(zip) != UNZ_OK) return false;
  return out.SetPermissions(permissions_for(entry, target, umask)) &&
         out.SetModifiedTime(modified_time(entry.info.tmu_date)) && out.Commit(false);
}

void extract_entry(void* zip, const Entry& entry, const Destination& destination) {
  if (entry.is_symlink()) return;
  const auto target = target_of(destination.root, ZipExtractor::RelativeEntryName(entry.name));
  if (!target) return;
  if (entry.is_directory()) {
    make_directory_inside(*target, destination.real_root);
    return;
  }
  if (!make_directory_inside(target->parent_path(), destination.real_root)) return;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return;
  if (!write_entry(zip, entry, *target, destination.umask)) unzCloseCurrentFile(zip);
}

// Calls `visit` with each readable entry of the open archive in order, the archive positioned
// on it; false when the archive's directory cannot be read.
template <class Visit>
bool for_each_entry(void* zip, Visit visit) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) return false;
  int rc = unzGoToFirstFile(zip);
  for (ZPOS64_T index = 0; index < global.number_entry && rc == UNZ_OK; ++index) {
    if (const auto entry = current_entry(zip)) visit(*entry);
    rc = unzGoToNextFile(zip);
  }
  return true;
}

Archive open_archive(const std::wstring& archive) { return Archive(open_zip_file(archive)); }

bool extract(const std::wstring& archive, const std::wstring* text, const std::wstring& destination) {
  if (!platform::file_exists(archive)) return false;
  platform::create_directories(destination);
  const Archive zip = open_archive(archive);
  if (!zip) return false;
  Destination to{platform::native_path(destination), {}, platform::file_creation_mask()};
  std::error_code error;
  to.real_root = fs::canonical(to.root, error);
  if (error) return false;
  return for_each_entry(zip.get(), [&](const Entry& entry) {
    if (text == nullptr || entry.name.find(*text) != std::wstring::npos) extract_entry(zip.get(), entry, to);
  });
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

std::optional<std::vector<ZipExtractor::FileEntry>> ZipExtractor::ListFiles(const std::wstring& archive) {
  if (!platform::file_exists(archive)) return std::nullopt;
  const Archive zip = open_archive(archive);
  if (!zip) return std::nullopt;
  std::vector<FileEntry> files;
  bool believable = true;
  const bool read = for_each_entry(zip.get(), [&](const Entry& entry) {
    if (entry.is_symlink() || entry.is_directory()) return;
    believable = believable && entry.info.uncompressed_size <= static_cast<std::uint64_t>(kMaxItemSize);
    files.push_back({RelativeEntryName(entry.name), entry.info.uncompressed_size});
  });
  if (!read || !believable) return std::nullopt;
  return files;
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

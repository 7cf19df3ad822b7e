/*
 * Carries out file operations on wide-string paths with POSIX calls and std::filesystem.
 * native_path turns each path into UTF-8 bytes on the way in, and wide_path does the reverse. A
 * failed system call shows as false or nullopt with its reason in errno, so last_error has to be
 * read before another call changes it. copy_file works through a temporary sibling, and
 * remove_stale_temporaries clears such files when they were left behind.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <utility>

#include "platform/code_page.h"
#include "platform/posix/temporary_file_name.h"
#include "platform/process.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// Moves a std::filesystem error into errno, where last_error finds it; returns false so that
// callers can return the call itself.
bool fail(const std::error_code& ec) {
  errno = ec.value();
  return false;
}

// Whether `st` is the file the running process was started from. That file is read once: a
// later replacement of the path does not make the new file ours.
bool is_own_image(const struct stat& st) {
  // Device and inode are compared together, as an inode number is unique only within one file
  // system. If the lookup fails, no file counts as our own.
  static const std::optional<std::pair<dev_t, ino_t>> own = []() -> std::optional<std::pair<dev_t, ino_t>> {
    struct stat image {};
    if (::stat("/proc/self/exe", &image) != 0) return std::nullopt;
    return std::pair(image.st_dev, image.st_ino);
  }();
  return own && own->first == st.st_dev && own->second == st.st_ino;
}

}  // namespace

// POSIX file names are bytes; ours are UTF-8 whatever the ANSI code page is.
fs::path native_path(std::wstring_view path) { return fs::path(from_wide(CodePage::Utf8, path)); }

std::wstring wide_path(const fs::path& path) { return to_wide(CodePage::Utf8, path.native()); }

int last_error() { return errno; }

void set_last_error(int code) { errno = code; }

std::FILE* open_file(std::wstring_view path, const char* mode) { return std::fopen(native_path(path).c_str(), mode); }

void set_binary_mode(std::FILE*) {}

bool append_to_file(std::wstring_view path, std::string_view bytes) {
  // O_APPEND places the write at the current end of the file, even when other writers have
  // extended it since the open.
  const int fd = ::open(native_path(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  // close may change errno, so the value left by write is put back after it.
  const int error = errno;
  ::close(fd);
  errno = error;
  // A short write counts as failure, though the bytes already written stay in the file.
  return written == static_cast<ssize_t>(bytes.size());
}

bool file_exists(std::wstring_view path) {
  struct stat st {};
  return ::stat(native_path(path).c_str(), &st) == 0;
}

bool is_directory(std::wstring_view path) {
  struct stat st {};
  return ::stat(native_path(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(std::wstring_view path) {
  struct stat st {};
  // lstat looks at the link itself, so a link to a regular file gives false here, while
  // file_exists and is_directory follow links.
  return ::lstat(native_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool create_directories(std::wstring_view path) {
  std::error_code ec;
  fs::create_directories(native_path(path), ec);
  if (ec) return fail(ec);
  // Success means that a directory, or a link to one, is really there.
  if (is_directory(path)) return true;
  errno = ENOTDIR;
  return false;
}

bool delete_file(std::wstring_view path) {
  const fs::path native = native_path(path);
  struct stat st {};
  // POSIX unlinks a running program's file at once; Windows refuses, and the start-up clean-up
  // of the update copy relies on that for the copy's own file.
  if (::lstat(native.c_str(), &st) == 0 && is_own_image(st)) {
    errno = ETXTBSY;
    return false;
  }
  return ::unlink(native.c_str()) == 0;
}

bool copy_file(std::wstring_view from, std::wstring_view to, bool replace) {
  const fs::path target = native_path(to);
  if (!replace && file_exists(to)) {
    errno = EEXIST;
    return false;
  }
  // The copy is made beside the target, so that the rename stays within one file system and
  // replaces the target in one step; readers see the old file or the complete new one.
  const std::string temp = posix::temporary_sibling(target.native());
  std::error_code ec;
  fs::copy_file(native_path(from), temp, fs::copy_options::overwrite_existing, ec);
  const fs::file_status replaced = fs::status(target);
  // Permissions of the replaced file are added to those copied from the source, none taken away:
  // source 0644 over target 0755 gives 0755. This comes before the rename, so the new file never
  // appears without them.
  if (!ec && fs::is_regular_file(replaced)) fs::permissions(temp, replaced.permissions(), fs::perm_options::add, ec);
  if (!ec) fs::rename(temp, target, ec);
  if (!ec) return true;
  ::unlink(temp.c_str());
  // The error is stored only after the unlink, which may set errno itself.
  return fail(ec);
}

size_t remove_stale_temporaries(std::wstring_view dir) {
  size_t removed = 0;
  std::error_code ec;
  // Links are neither followed nor removed: only our own leftovers below `dir` go.
  for (fs::recursive_directory_iterator it(native_path(dir), ec), end; !ec && it != end; it.increment(ec)) {
    // is_regular_file follows links, hence the separate is_symlink test. The count covers only
    // files whose unlink succeeded.
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && posix::is_stale_temporary(it->path().filename().native()))
      removed += ::unlink(it->path().c_str()) == 0 ? 1u : 0u;
  }
  return removed;
}

void delete_file_when_free(std::wstring_view path) {
  // A separate rm does not pass through delete_file and its refusal of our own image. "--" keeps a
  // path with a leading dash from being read as an option. The outcome is not reported.
  start_process(L"", {L"rm", L"-f", L"--", std::wstring(path)}, L"");
}

bool rename_file(std::wstring_view from, std::wstring_view to) {
  // An existing target file is replaced; a move to another file system fails with EXDEV.
  return ::rename(native_path(from).c_str(), native_path(to).c_str()) == 0;
}

std::optional<std::uint64_t> file_size(std::wstring_view path) {
  struct stat st {};
  if (::stat(native_path(path).c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FileStat> file_stat(std::wstring_view path) {
  struct stat st {};
  if (::stat(native_path(path).c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    // stat succeeded, so errno has to be set by hand.
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  const auto nanoseconds = [](const timespec& t) {
    // Seconds and fraction become one count: 1 s and 5 ns give 1000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
  };
  return FileStat{static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                  static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<unsigned> file_permissions(std::wstring_view path) {
  struct stat st {};
  if (::stat(native_path(path).c_str(), &st) != 0) return std::nullopt;
  // Drops the file type bits but keeps setuid, setgid and sticky: 0100644 becomes 0644.
  return static_cast<unsigned>(st.st_mode & 07777);
}

bool set_file_permissions(std::wstring_view path, unsigned mode) {
  return ::chmod(native_path(path).c_str(), static_cast<mode_t>(mode)) == 0;
}

unsigned file_creation_mask() {
  // umask() can only be read by setting it, and a file another thread created meanwhile would
  // get the mask set for the reading; /proc tells it as it stands.
  std::ifstream status("/proc/self/status");
  constexpr std::string_view kKey = "Umask:";
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(kKey)) continue;
    const size_t digits = line.find_first_not_of(" \t", kKey.size());
    unsigned mask = 0;
    const char* end = line.data() + line.size();
    // A line without digits leaves `digits` at npos; the clamp makes that an empty range, which
    // from_chars rejects.
    const auto [stop, error] = std::from_chars(line.data() + std::min(digits, line.size()), end, mask, 8);
    // The number must fill the rest of the line. "Umask:", a tab and "0022" is read as octal,
    // giving 022.
    if (error == std::errc() && stop == end && mask <= 0777) return mask;
  }
  // The customary mask, used when /proc gives no usable line.
  return 022;
}

bool set_file_modified_time(std::wstring_view path, std::chrono::system_clock::time_point modified) {
  const auto since_epoch = modified.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  timespec times[2];
  // Access time is set along with the modified time. For 1.25 s after the epoch, tv_sec is 1 and
  // tv_nsec 250000000.
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds.count());
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((since_epoch - seconds) / std::chrono::nanoseconds(1));
  return ::utimensat(AT_FDCWD, native_path(path).c_str(), times, 0) == 0;
}

}  // namespace platform

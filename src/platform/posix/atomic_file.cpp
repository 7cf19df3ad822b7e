/*
 * Writes a file's new contents into a temporary sibling and renames it over the target, so the
 * target changes in a single step at Commit. The first failure sets failed_, after which each
 * later call returns false without touching the file. Until Commit gives up the descriptor, the
 * destructor closes and removes the temporary.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/atomic_file.h"
#include "platform/posix/temporary_file_name.h"

namespace platform {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
  // A sibling, so the rename stays within one file system; 0666 lets the umask decide.
  temp_ = posix::temporary_sibling(target.native());
  // O_EXCL makes the open fail if the name already exists, rather than write into another writer's
  // file.
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  handle_ = fd;
  failed_ = fd < 0;
}

AtomicFile::~AtomicFile() {
  if (!is_open()) return;
  // close and unlink may overwrite errno, which the caller still reads to learn why a step failed.
  const int error = errno;
  ::close(fd_of(handle_));
  ::unlink(temp_.c_str());
  errno = error;
}

bool AtomicFile::Fail() {
  failed_ = true;
  return false;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (failed_) return false;
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_of(handle_), bytes.data(), bytes.size());
    if (put < 0 && errno != EINTR) return Fail();
    if (put > 0) bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// pwrite leaves the file offset alone, so a later Write continues where the previous Write ended.
bool AtomicFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (failed_) return false;
  while (!bytes.empty()) {
    const ssize_t put = ::pwrite(fd_of(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0 && errno != EINTR) return Fail();
    if (put > 0) {
      bytes.remove_prefix(static_cast<size_t>(put));
      offset += static_cast<std::uint64_t>(put);
    }
  }
  return true;
}

bool AtomicFile::SetPermissions(unsigned mode) {
  return !failed_ && (::fchmod(fd_of(handle_), static_cast<mode_t>(mode)) == 0 || Fail());
}

bool AtomicFile::SetModifiedTime(std::chrono::system_clock::time_point modified) {
  if (failed_) return false;
  const auto since_epoch = modified.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds.count());
  // 1.5 s after the epoch becomes tv_sec 1 and tv_nsec 500000000.
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((since_epoch - seconds) / std::chrono::nanoseconds(1));
  return ::futimens(fd_of(handle_), times) == 0 || Fail();
}

bool AtomicFile::Commit(bool durable) {
  if (failed_) return false;
  // Flushed before the rename, so that after a crash the target's name does not lead to unwritten
  // data.
  if (durable && ::fsync(fd_of(handle_)) != 0) return Fail();
  const int fd = fd_of(handle_);
  handle_ = -1;
  // A failed close skips the rename, and the old target stays.
  if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp_.c_str());
    errno = error;
    return Fail();
  }
  return true;
}

bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           std::optional<mode_t> mode) {
  AtomicFile file(target);
  // The mode is set before any byte is written; the first failing step skips the rest, Commit
  // included.
  return (!mode || file.SetPermissions(*mode)) && file.Write(bytes) && file.Commit(true);
}

}  // namespace platform

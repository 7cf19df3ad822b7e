#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace platform {
namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno != EINTR) return false;
    if (put > 0) bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           std::optional<mode_t> mode) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  // A sibling, so the rename stays within one file system; 0666 lets the umask decide.
  const std::string temp = target.native() + ".tmp" + std::to_string(random());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool done = (!mode || ::fchmod(fd, *mode) == 0) && write_all(fd, bytes) && ::fsync(fd) == 0;
  done = ::close(fd) == 0 && done;
  done = done && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!done) {
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
  }
  return done;
}

}  // namespace platform

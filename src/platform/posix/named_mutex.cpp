#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/code_page.h"

namespace platform {
namespace {

// The per-user runtime directory, else a private directory of ours under the temp dir. The
// latter must be ours and nobody else's, or another user could hold our name in advance.
std::string lock_directory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') return runtime;
  const std::string dir = (std::filesystem::temp_directory_path() / ("vexa-" + std::to_string(getuid()))).string();
  mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    errno = EACCES;
    return {};
  }
  return dir;
}

}  // namespace

NamedMutexResult create_named_mutex(std::wstring_view name) {
  const std::string file_name = from_wide(CodePage::Utf8, name);
  if (file_name.empty() || file_name.find('/') != std::string::npos) {
    errno = EINVAL;
    return NamedMutexResult::Failed;
  }
  const std::string dir = lock_directory();
  if (dir.empty()) return NamedMutexResult::Failed;
  const std::string path = dir + "/" + file_name + ".lock";
  // The descriptor stays open, and so locked, until the process ends; the system drops the
  // lock of a dead holder, so a file left behind never blocks.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return NamedMutexResult::Failed;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return NamedMutexResult::Created;
  const int error = errno;
  close(fd);
  errno = error;
  return error == EWOULDBLOCK ? NamedMutexResult::AlreadyExists : NamedMutexResult::Failed;
}

}  // namespace platform

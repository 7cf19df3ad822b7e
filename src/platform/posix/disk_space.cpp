#include "platform/disk_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <limits>

#include "platform/file_system.h"

namespace platform {

std::optional<DiskSpace> disk_space(std::wstring_view path) {
  const std::string native = native_path(path).native();
  struct stat st {};
  struct statvfs vfs {};
  if (::stat(native.c_str(), &st) != 0 || ::statvfs(native.c_str(), &vfs) != 0) return std::nullopt;
  // Held at the largest value rather than wrapped: a volume that large has room for anything.
  const std::uint64_t block = vfs.f_frsize;
  const std::uint64_t blocks = vfs.f_bavail;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t available = block != 0 && blocks > most / block ? most : blocks * block;
  // A file system that keeps no count of its files (f_files 0, as /proc) has none to run out of.
  const std::uint64_t free_files = vfs.f_files == 0 ? kUnlimitedFiles : vfs.f_favail;
  return DiskSpace{static_cast<std::uint64_t>(st.st_dev), available, block != 0 ? block : 1, free_files};
}

}  // namespace platform

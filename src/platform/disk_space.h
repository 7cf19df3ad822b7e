#pragma once
// The free space of a volume, for checks made before a large write: the bytes left, the unit
// files are allocated in, and the files that may still be created. A path's volume is the
// one holding the file system object the path names, so the path must exist: callers that
// are about to create a folder ask about its nearest existing parent.
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace platform {

// The free files of a volume that sets no limit to their number.
inline constexpr std::uint64_t kUnlimitedFiles = std::numeric_limits<std::uint64_t>::max();

struct DiskSpace {
  // Equal for two paths on the same volume, different for paths on different ones (st_dev on
  // POSIX, the volume serial number on Windows). Means nothing beyond that.
  std::uint64_t volume = 0;
  // Bytes the calling user may still write there: what a quota or the blocks reserved for the
  // administrator leave (f_bavail * f_frsize; GetDiskFreeSpaceEx's caller-available bytes).
  std::uint64_t available = 0;
  // The unit the volume allocates in: a file takes its size rounded up to a whole number of
  // them (f_frsize; sectors per cluster times bytes per sector). 1 counts bytes as they are.
  std::uint64_t allocation_unit = 1;
  // Files the calling user may still create there (f_favail), or kUnlimitedFiles where the
  // volume keeps no count of them (Windows; file systems that report no file table).
  std::uint64_t free_files = kUnlimitedFiles;
};

// The volume holding `path` and its space; nothing when the path is missing or the query
// fails, with the system's error as the last error.
std::optional<DiskSpace> disk_space(std::wstring_view path);

}  // namespace platform

#pragma once
// The free space of a volume, for checks made before a large write. A path's volume is the
// one holding the file system object the path names, so the path must exist: callers that
// are about to create a folder ask about its nearest existing parent.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct DiskSpace {
  // Equal for two paths on the same volume, different for paths on different ones (st_dev on
  // POSIX, the volume serial number on Windows). Means nothing beyond that.
  std::uint64_t volume = 0;
  // Bytes the calling user may still write there: what a quota or the blocks reserved for the
  // administrator leave (f_bavail * f_frsize; GetDiskFreeSpaceEx's caller-available bytes).
  std::uint64_t available = 0;
};

// The volume holding `path` and its space; nothing when the path is missing or the query
// fails, with the system's error as the last error.
std::optional<DiskSpace> disk_space(std::wstring_view path);

}  // namespace platform

#include "platform/disk_space.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

// The cluster size of the volume holding the folder `where`; 1 (bytes as they are) when it
// cannot be read. The cluster query wants the volume's root, not any folder on it.
std::uint64_t cluster_size(const std::wstring& where) {
  std::wstring root(std::max<size_t>(where.size(), MAX_PATH) + 1, L'\0');
  DWORD sectors_per_cluster = 0;
  DWORD bytes_per_sector = 0;
  DWORD free_clusters = 0;
  DWORD clusters = 0;
  if (!GetVolumePathNameW(where.c_str(), root.data(), static_cast<DWORD>(root.size())) ||
      !GetDiskFreeSpaceW(root.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters))
    return 1;
  const std::uint64_t size = std::uint64_t{sectors_per_cluster} * bytes_per_sector;
  return size != 0 ? size : 1;
}

}  // namespace

std::optional<DiskSpace> disk_space(std::wstring_view path) {
  const std::wstring name(path);
  // The volume's serial number as the object itself reports it: no root path to work out.
  const UniqueHandle object(CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  ULARGE_INTEGER available{};
  if (!object.valid() || !GetFileInformationByHandle(object.get(), &info)) return std::nullopt;
  // The space query takes folders only; a file's space is its folder's.
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::wstring where = folder ? name : std::filesystem::path(name).parent_path().native();
  if (!GetDiskFreeSpaceExW(where.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return DiskSpace{info.dwVolumeSerialNumber, available.QuadPart, cluster_size(where), kUnlimitedFiles};
}

}  // namespace platform

#include "platform/disk_space.h"

#include <windows.h>

#include <string>

namespace platform {

std::optional<DiskSpace> disk_space(std::wstring_view path) {
  const std::wstring name(path);
  if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  std::wstring root(MAX_PATH + 1, L'\0');
  DWORD serial = 0;
  ULARGE_INTEGER available{};
  if (!GetVolumePathNameW(name.c_str(), root.data(), static_cast<DWORD>(root.size())) ||
      !GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0) ||
      !GetDiskFreeSpaceExW(name.c_str(), &available, nullptr, nullptr))
    return std::nullopt;
  return DiskSpace{serial, available.QuadPart};
}

}  // namespace platform

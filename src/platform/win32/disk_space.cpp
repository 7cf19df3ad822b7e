#include "platform/disk_space.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/win32/unique_handle.h"

namespace platform {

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
  return DiskSpace{info.dwVolumeSerialNumber, available.QuadPart};
}

}  // namespace platform

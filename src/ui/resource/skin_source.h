#pragma once
// Where a window's layout and images come from, as the window's resource hooks describe it.
#include <optional>
#include <string>

#include "ui/resource/skin_archive.h"

namespace ui {

// Resource types of the window hooks. Only the two zip forms are supported.
inline constexpr int kResourceNone = -1;
inline constexpr int kResourceZipFile = 2;      // a skin package: folder + zip file name
inline constexpr int kResourceZipResource = 4;  // a zip linked into the executable

struct SkinSource {
  int type = kResourceZipResource;
  std::wstring folder;    // kResourceZipFile: the package's folder, with or without a separator
  std::wstring zip_name;  // kResourceZipFile: the package's file name
  std::wstring resource_type = L"ZIPRES";  // kResourceZipResource
  int resource_id = 0;                     // kResourceZipResource
};

// The archive the source names; nothing when it cannot be opened or the type is unsupported.
std::optional<SkinArchive> open_skin_archive(const SkinSource& source);

}  // namespace ui

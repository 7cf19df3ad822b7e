/*
 * Asks the shell for the path of a known folder and returns it without trailing backslashes,
 * except that of a root such as "C:\". A failed lookup gives an empty text.
 */
#include "platform/special_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace platform {
namespace {

const KNOWNFOLDERID& folder_id(SpecialFolder which) {
  switch (which) {
    case SpecialFolder::LocalAppData: return FOLDERID_LocalAppData;
    case SpecialFolder::AppData: return FOLDERID_RoamingAppData;
    case SpecialFolder::Desktop: return FOLDERID_Desktop;
    case SpecialFolder::CommonDesktop: break;
  }
  // CommonDesktop breaks out of the switch to reach this.
  return FOLDERID_PublicDesktop;
}

}  // namespace

std::wstring special_folder_path(SpecialFolder which) {
  // KF_FLAG_DONT_VERIFY: report the folder without creating or checking it.
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(folder_id(which), KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::wstring folder = SUCCEEDED(result) && path != nullptr ? path : L"";
  // The shell allocates the path and leaves freeing it to the caller, even after a failure; null
  // is accepted.
  CoTaskMemFree(path);
  while (folder.size() > 3 && folder.ends_with(L'\\')) folder.pop_back();
  return folder;
}

}  // namespace platform

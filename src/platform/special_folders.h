#pragma once
// The user's special folders, as the shell names them. None is ever created here: a folder that
// does not exist yet is still reported, and an empty path means the system cannot tell where it
// would be. Paths come without a trailing separator.
//
// On POSIX they follow the XDG base directories (a variable that is unset, empty or not an
// absolute path counts as unset):
// - LocalAppData: $XDG_DATA_HOME, else ~/.local/share;
// - AppData: $XDG_CONFIG_HOME, else ~/.config;
// - Desktop: $XDG_DESKTOP_DIR, else ~/Desktop;
// - CommonDesktop: the first absolute entry of $XDG_DATA_DIRS (else /usr/local/share) followed by
//   /applications, where desktop entries for every user live.
//
// On Windows they are the shell's known folders (SHGetKnownFolderPath): LocalAppData,
// RoamingAppData, Desktop and PublicDesktop.
#include <string>

namespace platform {

enum class SpecialFolder {
  LocalAppData,   // CSIDL_LOCAL_APPDATA
  AppData,        // CSIDL_APPDATA (roaming settings)
  Desktop,        // CSIDL_DESKTOPDIRECTORY
  CommonDesktop,  // CSIDL_COMMON_DESKTOPDIRECTORY
};

std::wstring special_folder_path(SpecialFolder folder);

}  // namespace platform

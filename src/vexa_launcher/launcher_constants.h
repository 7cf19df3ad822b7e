#pragma once
// The launcher's fixed values: what it is, which programs it starts, and the names it owns on
// the system. Deployment secrets (payload key, flag word) live in the deployment settings.
#include <string_view>

namespace launcher {

// The build number, a build setting: each launcher executable defines it (cmake/LauncherExecutable.cmake).
extern const int kBuildNumber;
inline constexpr std::string_view kProductType = "0";
inline constexpr int kProductId = 3;
inline constexpr std::string_view kBaseChannel = "arcadelounge";
inline constexpr std::wstring_view kLauncherExe = L"arcadeloungelauncher.exe";
inline constexpr std::wstring_view kCoreClientExe = L"arcadelounge.exe";
inline constexpr std::wstring_view kInstanceMutexName = L"{6EB5A626-9339-4577-8B61-78735E23A9F4}";
inline constexpr std::wstring_view kUrlScheme = L"vodoradarove";
// The TP components' folder, inside the user's local application-data folder.
inline constexpr std::wstring_view kThirdPartyFolder = L"vexa_cef";
// The report scene of a start (core client or update copy) that failed.
inline constexpr int kLaunchFailedScene = 1002;

// The channel configuration beside the executable, and the defaults of its names.
inline constexpr std::wstring_view kChannelConfigFile = L"channelconfig.cfg";
inline constexpr std::wstring_view kDefaultTrayName = L"Quorra";

}  // namespace launcher

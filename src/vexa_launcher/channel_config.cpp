// The front end's reads of channelconfig.cfg beside the executable.
#include "platform/profile.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/core_wrapper.h"
#include "vexa_launcher/launcher_constants.h"

namespace {

// Values are read as into a buffer of 64 wide characters: at most 63 of them are used.
constexpr size_t kValueBuffer = 64;

}  // namespace

std::wstring CoreWrapper::ChannelConfigPath() const { return PathBesideExe(launcher::kChannelConfigFile); }

std::string CoreWrapper::GetChannel() const {
  return wide_to_ansi(platform::read_profile_string(ChannelConfigPath(), L"channel", L"from",
                                                    utf8_to_wide(launcher::kBaseChannel), kValueBuffer));
}

std::wstring CoreWrapper::GetTrayName() const {
  const std::wstring file = ChannelConfigPath();
  std::wstring name = platform::read_profile_string(file, L"tray", L"name", launcher::kDefaultTrayName, kValueBuffer);
  if (name.empty()) {
    name = platform::read_profile_string(file, L"shortcut", L"name", launcher::kDefaultTrayName, kValueBuffer);
  }
  return name;
}

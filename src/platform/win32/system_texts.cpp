/*
 * Collects four texts about the machine in a fixed order: machine GUID, Windows product name with
 * build number, processor architecture and serial number of the Windows volume. Each helper gives
 * an empty text on failure, so a missing value does not shift the others. The results are then
 * converted to UTF-8 and cut to the caller's length.
 */
#include "platform/system_texts.h"

#include <windows.h>

#include <string>

#include "platform/code_page.h"

namespace platform {
namespace {

// RRF_SUBKEY_WOW6464KEY, which the headers declare only for Windows 8 and later, though
// Windows 7 takes it.
constexpr DWORD kSixtyFourBitView = 0x00010000;

std::wstring machine_value(const wchar_t* key, const wchar_t* name) {
  wchar_t value[256]{};
  // The size is in bytes, not characters: 512 for 256 wchar_t. A value that does not fit fails the
  // call and gives an empty text.
  DWORD bytes = sizeof value;
  // The 64-bit view: a 32-bit program would otherwise read the redirected copy.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ | kSixtyFourBitView, nullptr, value, &bytes) !=
      ERROR_SUCCESS)
    return {};
  return value;
}

std::wstring architecture() {
  SYSTEM_INFO info{};
  // Under WOW64 this reports the real processor, where GetSystemInfo would report x86 to a 32-bit
  // program.
  GetNativeSystemInfo(&info);
  switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return L"AMD64";
    case PROCESSOR_ARCHITECTURE_INTEL: return L"x86";
    case PROCESSOR_ARCHITECTURE_ARM64: return L"ARM64";
    default: return {};
  }
}

std::wstring system_volume_serial() {
  wchar_t windows[MAX_PATH]{};
  wchar_t root[MAX_PATH]{};
  DWORD serial = 0;
  if (GetWindowsDirectoryW(windows, MAX_PATH) == 0 || !GetVolumePathNameW(windows, root, MAX_PATH) ||
      !GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
    return {};
  wchar_t text[16];
  // Padded to eight digits: serial 0x1A2B becomes "00001A2B".
  swprintf(text, 16, L"%08lX", static_cast<unsigned long>(serial));
  return text;
}

}  // namespace

std::array<std::string, 4> system_texts(size_t max_length) {
  constexpr const wchar_t* kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  const std::wstring identity = machine_value(kCurrentVersion, L"ProductName") + L" " +
                                machine_value(kCurrentVersion, L"CurrentBuildNumber");
  // When both registry values are missing, identity is just the joining space and counts as empty.
  std::array<std::wstring, 4> texts = {machine_value(L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid"),
                                       identity == L" " ? std::wstring() : identity, architecture(),
                                       system_volume_serial()};
  std::array<std::string, 4> out;
  // The limit counts UTF-8 bytes, not characters.
  for (size_t i = 0; i < texts.size(); ++i) out[i] = from_wide(CodePage::Utf8, texts[i]).substr(0, max_length);
  return out;
}

}  // namespace platform

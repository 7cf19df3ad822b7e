/*
 * Reads and writes string values under HKEY_CLASSES_ROOT. The key path is checked before any
 * registry call, and each registry status goes through succeeded, which leaves it as the thread's
 * last error for the caller. Keys opened on the way are closed at the end of the scope.
 */
#include "platform/class_root.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

// The registry's own owner: closes the key when it goes.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  // For a registry call to fill. A key already held would be overwritten without being closed, so
  // each object takes one key only.
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Registry calls return their error instead of setting it.
bool succeeded(LSTATUS status) {
  SetLastError(static_cast<DWORD>(status));
  return status == ERROR_SUCCESS;
}

bool is_key_path(std::wstring_view key) {
  return !key.empty() && !key.starts_with(L'\\') && !key.ends_with(L'\\') && key.find(L"\\\\") == std::wstring_view::npos;
}

}  // namespace

bool class_root_key_exists(std::wstring_view key) {
  RegistryKey opened;
  return is_key_path(key) &&
         succeeded(RegOpenKeyExW(HKEY_CLASSES_ROOT, std::wstring(key).c_str(), 0, KEY_READ, opened.out()));
}

bool set_class_root_value(std::wstring_view key, const wchar_t* name, std::wstring_view text) {
  if (!is_key_path(key)) return succeeded(ERROR_INVALID_PARAMETER);
  RegistryKey created;
  const std::wstring value(text);
  // A REG_SZ size is in bytes and counts the terminator: three characters give (3 + 1) * 2 = 8.
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return succeeded(RegCreateKeyExW(HKEY_CLASSES_ROOT, std::wstring(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, created.out(), nullptr)) &&
         succeeded(RegSetValueExW(created.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes));
}

std::optional<std::wstring> class_root_value(std::wstring_view key, const wchar_t* name) {
  if (!is_key_path(key)) return std::nullopt;
  const std::wstring path(key);
  DWORD bytes = 0;
  if (!succeeded(RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes)))
    return std::nullopt;
  std::wstring value(bytes / sizeof(wchar_t), L'\0');
  if (!succeeded(RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes)))
    return std::nullopt;
  // The second call reports the bytes it wrote, terminator included: 8 bytes give 4 units, which
  // the loop trims to 3.
  value.resize(bytes / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

}  // namespace platform

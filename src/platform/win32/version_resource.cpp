/*
 * Reads a file's version resource into a VersionRecord: the fixed file version, the first language
 * and code page pair, and the standard texts stored under that pair. The whole resource is loaded
 * into one block, and the views query_text returns point into it, so they hold only while the
 * block lives. A missing fixed part or translation, or an exception on the way, gives nothing.
 */
#include "platform/version_resource.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace platform {
namespace {

// The texts a version resource can hold; a table cannot be listed by the version calls, so
// every standard name is asked for.
constexpr const wchar_t* kTextNames[] = {L"Comments",         L"CompanyName",     L"FileDescription",
                                         L"FileVersion",      L"InternalName",    L"LegalCopyright",
                                         L"LegalTrademarks",  L"OriginalFilename", L"PrivateBuild",
                                         L"ProductName",      L"ProductVersion",  L"SpecialBuild"};

// A name the resource lacks gives nothing, while one stored with an empty value gives an empty
// text.
std::optional<std::wstring_view> query_text(const std::vector<BYTE>& block, const std::wstring& key) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || value == nullptr) return std::nullopt;
  // The length counts characters and can include the terminating null, which the loop below takes
  // off.
  std::wstring_view text(static_cast<const wchar_t*>(value), length);
  while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<VersionRecord> read_version_record(std::wstring_view path) {
  try {
    const std::wstring file(path);
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
    if (size == 0) return std::nullopt;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
    void* fixed = nullptr;
    void* translation = nullptr;
    UINT length = 0;
    // A translation entry is two WORDs, hence at least 4 bytes; pairs after the first are not
    // read.
    if (!VerQueryValueW(block.data(), L"\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO) ||
        !VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &length) || length < 4)
      return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    const auto* pair = static_cast<const WORD*>(translation);
    VersionRecord record;
    // Each DWORD packs two parts: 0x00020001 in dwFileVersionMS gives 2 and 1.
    record.file_version = {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                           HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
    record.language = pair[0];
    record.code_page = pair[1];
    wchar_t prefix[32];
    // Text tables are named by the pair in hex: 0x0409 and 0x04B0 give
    // "\StringFileInfo\040904b0\".
    std::swprintf(prefix, std::size(prefix), L"\\StringFileInfo\\%04x%04x\\", pair[0], pair[1]);
    for (const wchar_t* name : kTextNames)
      if (const auto text = query_text(block, prefix + std::wstring(name))) record.texts.emplace(name, *text);
    return record;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace platform

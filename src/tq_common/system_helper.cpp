#include "tq_common/system_helper.h"

#include "platform/special_folders.h"
#include "platform/version_resource.h"
#include "tq_common/string_helper.h"

std::wstring get_local_appdata_dir() { return platform::special_folder_path(platform::SpecialFolder::LocalAppData); }

std::wstring get_desktop_dir() { return platform::special_folder_path(platform::SpecialFolder::Desktop); }

std::wstring get_common_desktop_dir() { return platform::special_folder_path(platform::SpecialFolder::CommonDesktop); }

std::string get_file_version(std::string_view path) {
  const auto record = platform::read_version_record(ansi_to_wide(path));
  if (!record) return {};
  const auto& [major, minor, patch, build] = record->file_version;
  return string_format("%u.%u.%u.%u", major, minor, patch, build);
}

std::wstring get_product_version(std::wstring_view path) {
  // A record holds the texts of its one translation, so no lookup by translation is needed.
  const auto record = platform::read_version_record(path);
  if (!record) return {};
  const auto text = record->texts.find(L"ProductVersion");
  return text != record->texts.end() ? text->second : std::wstring();
}

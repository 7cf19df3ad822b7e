/*
 * Looks up special folders and version resources through the platform layer, and creates
 * shortcuts. The lookups keep no state, and the version functions turn a missing record into an
 * empty string. Creating a shortcut runs in a fixed order: defaults are derived from the target,
 * the name is checked, the full path is built and measured, and only then is the platform asked to
 * write.
 */
#include "tq_common/system_helper.h"

#include <algorithm>

#include "platform/shortcut.h"
#include "platform/special_folders.h"
#include "platform/version_resource.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

// The system's path buffers hold 260 characters, the terminator included.
constexpr size_t kMaxPath = 260;

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", a name without a dot stays whole, and
// ".cfg" becomes empty.
std::wstring without_extension(std::wstring name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.erase(dot);
}

std::wstring text_or_empty(const wchar_t* text) { return text != nullptr ? text : L""; }

}  // namespace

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

bool is_plain_file_name(std::wstring_view name) {
  const auto breaks_out = [](wchar_t c) { return c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f; };
  return !name.empty() && name != L"." && name != L".." && std::ranges::none_of(name, breaks_out) &&
         name.find_first_of(kReservedNameCharacters) == name.npos;
}

std::wstring shortcut_path(std::wstring_view folder, std::wstring_view name) {
  return join_path(folder, platform::shortcut_file_name(name));
}

bool create_shortcut(std::wstring_view target, const wchar_t* folder, const wchar_t* name, const wchar_t* arguments,
                     const wchar_t* working_dir, const wchar_t* description, std::uint16_t hot_key, int show_command,
                     const wchar_t* icon) {
  if (folder == nullptr || *folder == L'\0') return false;
  std::wstring parent = get_parent_path(target);
  // The parent path is taken to end in a separator, which is dropped here. The check is needed
  // because pop_back on an empty string is undefined.
  if (!parent.empty()) parent.pop_back();
  // Only a derived name loses its extension; a given one keeps its dots. An empty name is not
  // null, so it gets no default and the next check refuses it.
  const std::wstring file_name = name != nullptr ? name : without_extension(get_file_name(target));
  if (!is_plain_file_name(file_name)) return false;
  const std::wstring file = shortcut_path(folder, file_name);
  // The limit counts the terminator, so 259 characters is the longest path accepted.
  if (file.size() >= kMaxPath) return false;
  const platform::Shortcut shortcut{
      .target = std::wstring(target),
      .arguments = text_or_empty(arguments),
      .working_dir = working_dir != nullptr ? working_dir : parent,
      .description = text_or_empty(description),
      .icon = text_or_empty(icon),
      .hot_key = hot_key,
      .show_command = show_command,
  };
  return platform::write_shortcut(file, shortcut);
}

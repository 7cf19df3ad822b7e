/*
 * Keeps a tree of keys with text values as folders and files below the user's settings folder.
 * key_folder turns a backslash-separated key into a folder path and value_file adds the file name
 * of one value; the three public functions build on these two. Names are encoded on the way, so
 * that they compare without regard to ASCII case and each stays a single path component.
 * Exceptions end here and are reported as ENOMEM.
 */
#include "platform/class_root.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/posix/atomic_file.h"
#include "platform/special_folders.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kStore = "vexa_launcher/classes_root";
// Value files start with it; encoded key names never do, so values and subkeys cannot meet.
constexpr char kValueMark = '@';

// A leading dot is not plain, so ".." becomes "%2E." and cannot name the parent folder.
bool is_plain(char c, bool leading) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-' ||
         (c == '.' && !leading);
}

std::string encoded(std::wstring_view name) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (char c : from_wide(CodePage::Utf8, name)) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (is_plain(c, out.empty())) {
      out += c;
    } else {
      // Unsigned, because a negative char would give a wrong index into kHex: the bytes C3 A9 of
      // one accented letter become "%C3%A9".
      const auto byte = static_cast<unsigned char>(c);
      out += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return out;
}

std::optional<fs::path> key_folder(std::wstring_view key) {
  const std::wstring settings = special_folder_path(SpecialFolder::AppData);
  if (settings.empty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  fs::path folder = native_path(settings) / kStore;
  // The bound includes key.size(), so an empty key or a trailing backslash still yields an empty
  // part and is refused with EINVAL. A key ".txt\Shell" gives the folders "%2Etxt" and "shell".
  for (size_t at = 0; at <= key.size();) {
    const size_t end = std::min(key.find(L'\\', at), key.size());
    if (end == at) {
      errno = EINVAL;
      return std::nullopt;
    }
    folder /= encoded(key.substr(at, end - at));
    at = end + 1;
  }
  return folder;
}

fs::path value_file(const fs::path& folder, const wchar_t* name) {
  // A null name and an empty one both mean the file "@".
  return folder / (kValueMark + encoded(name != nullptr ? name : L""));
}

}  // namespace

bool class_root_key_exists(std::wstring_view key) {
  try {
    const auto folder = key_folder(key);
    return folder && is_directory(wide_path(*folder));
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
}

bool set_class_root_value(std::wstring_view key, const wchar_t* name, std::wstring_view text) {
  try {
    const auto folder = key_folder(key);
    return folder && create_directories(wide_path(*folder)) &&
           write_file_atomically(value_file(*folder, name), from_wide(CodePage::Utf8, text));
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
}

std::optional<std::wstring> class_root_value(std::wstring_view key, const wchar_t* name) {
  try {
    const auto folder = key_folder(key);
    if (!folder) return std::nullopt;
    std::ifstream in(value_file(*folder, name), std::ios::binary);
    if (!in) return std::nullopt;
    return to_wide(CodePage::Utf8, std::string(std::istreambuf_iterator<char>(in), {}));
  } catch (...) {
    errno = ENOMEM;
    return std::nullopt;
  }
}

}  // namespace platform

#pragma once
// HKEY_CLASSES_ROOT: a tree of keys, each named by its path of "\"-separated parts below the
// root and holding string values under names; a null or empty value name means the key's
// default value. Key and value names compare without regard to ASCII case. Nothing here
// throws; failures leave the system's error as the last error.
//
// On POSIX the store is a folder tree of ours in the user's settings folder
// ($XDG_CONFIG_HOME/vexa_launcher/classes_root, see special_folders.h): a folder per key and a
// file per value holding its text in UTF-8, each file replaced atomically. Name parts are
// stored in lower case with every byte but letters, digits, "_", "+", "-" and a "." that does
// not lead written as %XX, so no name can step out of the tree. On Windows it is the registry's
// HKEY_CLASSES_ROOT itself.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when the key can be opened for reading: it was created, or a key below it was.
bool class_root_key_exists(std::wstring_view key);

// Creates the key with every missing key above it and sets the value. False when the key path
// is empty or has an empty part, or the store cannot be written.
bool set_class_root_value(std::wstring_view key, const wchar_t* name, std::wstring_view text);

// The value's text; nothing when the key or the value does not exist.
std::optional<std::wstring> class_root_value(std::wstring_view key, const wchar_t* name);

}  // namespace platform

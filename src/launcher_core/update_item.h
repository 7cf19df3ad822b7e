#pragma once
// One file of the update list, and the rules for the names the list gives its files.
//
// List names are relative to the installation and use "\" between folders whatever the
// system; a local path is built from one with item_path, which turns every "\" into the
// system's separator. A name that could reach outside the directory it is joined to is not
// safe (is_safe_item_name) and never becomes an UpdateItem.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tq_common/file_helper.h"

struct UpdateItem {
  std::int64_t size = 0;    // bytes to download
  std::wstring name;        // the list's relative name; also the file's name below the update directory
  std::wstring local_path;  // where the file belongs, with the system's separators
  std::wstring md5;         // expected MD5 of the file, compared ignoring case
  std::string url;          // download URL
  std::int32_t tp = 0;      // 1 for a file of the TP component
  std::string sha256;       // expected SHA-256, 64 lower-case hex digits; empty when the list gives none
};

// True for a name that stays below any directory it is joined to and names a file there: not
// empty, no leading "\" or "/", no character Windows reserves in names (kReservedNameCharacters:
// so no drive prefix, NTFS stream or device either), no ".." component between either
// separator, and a last component that is neither empty (a trailing separator) nor "." (such a
// name could never be installed, so every run would fail on it).
bool is_safe_item_name(std::wstring_view name);

// The largest size an item may give: far beyond any real file, and small enough that the sizes
// of a whole list can be added up (see add_sizes).
inline constexpr std::int64_t kMaxItemSize = std::int64_t{1} << 50;

// `total` + `size` for two sizes of 0 or more, held at INT64_MAX instead of overflowing.
std::int64_t add_sizes(std::int64_t total, std::int64_t size);

// `dir` joined with `name`, each "\" of the name turned into the system's separator.
std::wstring item_path(std::wstring_view dir, std::wstring_view name);

// The digests of the file at `path` that checking it as `item`'s file takes: its MD5, and its
// SHA-256 too when the item carries one (from the same read); nothing when it cannot be read.
std::optional<FileDigests> item_file_digests(const UpdateItem& item, const std::wstring& path);

// True when the digests are the item's: the MD5 ignoring case and, when the item carries one,
// the SHA-256.
bool is_item_file(const UpdateItem& item, const FileDigests& digests);

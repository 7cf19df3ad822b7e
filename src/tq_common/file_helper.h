#pragma once
// Reading whole files and digesting them. Nothing here logs or throws: a file that cannot be
// opened gives the empty or zero result, and so does a digest whose reading fails (a folder
// is no file).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The file's bytes.
std::string read_file(std::wstring_view path);

// The low 32 bits of the file's size.
std::uint32_t get_file_size(std::wstring_view path);

// MD5 of the whole file as 32 upper-case hex digits.
std::wstring file_md5(std::wstring_view path);

// MD5 (32 upper-case hex digits) and SHA-256 (64 lower-case hex digits) of the whole file from
// one read; nothing when it cannot be read.
struct FileDigests {
  std::wstring md5;
  std::string sha256;
};
std::optional<FileDigests> file_digests(std::wstring_view path);

// MD5 of the first min(max_bytes, size) bytes as 32 lower-case hex digits; empty when the
// path has fewer than 4 characters. The name is taken through the ANSI code page, as the
// system's narrow file calls take it.
std::wstring file_fingerprint(std::wstring_view path, std::uint64_t max_bytes);

#pragma once
// A folder walked for publishing: every file and folder below it, each name checked with the
// rules of release_names.h. Links are never followed nor published (a link could pull files
// from anywhere into a release), and anything that is neither a regular file nor a folder
// (a socket, a device) is refused too; so is a pair of names that differ only in letter case.
// Refusals and unreadable folders throw ReleaseError (release_error.h).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace release {

struct FolderEntry {
  std::filesystem::path path;  // on disk
  std::string name;            // relative to the folder, "/" between folders, UTF-8
  bool is_directory = false;
  std::uint64_t size = 0;      // files only
};

// The entries below `root`, each folder before its contents, names in byte order within a
// folder. `root` itself must be a folder (a link to one will do: it is named, not found).
std::vector<FolderEntry> scan_folder(const std::filesystem::path& root);

}  // namespace release

/*
 * Walks a folder depth first into one flat vector, then looks for names that clash on Windows.
 * scan_into stops at the first entry it cannot accept by throwing, so a caller never sees a
 * partial result.
 */
#include "release_folder.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "release_error.h"
#include "release_names.h"

namespace release {
namespace {

namespace fs = std::filesystem;

void scan_into(const fs::path& dir, const std::string& prefix, std::vector<FolderEntry>& entries) {
  std::error_code error;
  std::vector<fs::path> children;
  // A failure to open the folder and a failure to advance both end the loop, so the single check
  // after it covers both.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    children.push_back(it->path());
  if (error) fail_io(dir, "cannot read the folder", error.value());
  // Directory iteration has no fixed order; sorting makes repeated scans of the same folder agree.
  std::sort(children.begin(), children.end());
  for (const fs::path& child : children) {
    FolderEntry entry{child, prefix + utf8_name(child.filename())};
    if (const auto problem = name_problem(entry.name)) refuse(child, *problem);
    // Must not follow links, or the symbolic link test below would never be true.
    const fs::file_status status = fs::symlink_status(child, error);
    if (error) fail_io(child, "cannot read its type", error.value());
    if (fs::is_symlink(status)) refuse(child, "it is a symbolic link; publish the file itself");
    if (fs::is_directory(status)) {
      entry.is_directory = true;
      // Pushed before the descent, so a folder precedes its contents and an empty one still gets
      // an entry.
      entries.push_back(entry);
      scan_into(child, entry.name + "/", entries);
      continue;
    }
    if (!fs::is_regular_file(status)) refuse(child, "it is neither a regular file nor a folder");
    entry.size = fs::file_size(child, error);
    if (error) fail_io(child, "cannot read its size", error.value());
    entries.push_back(std::move(entry));
  }
}

}  // namespace

std::vector<FolderEntry> scan_folder(const fs::path& root) {
  std::error_code error;
  if (!fs::is_directory(root, error)) refuse(root, "it is not a folder");
  std::vector<FolderEntry> entries;
  scan_into(root, {}, entries);
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) names.push_back(entry.name);
  // Folders take part too: "Data" and "data" clash even when their files differ. Names and entries
  // share positions.
  if (const auto collision = case_collision(names))
    refuse(entries[collision->second].path, "its name differs from \"" + printable(names[collision->first]) +
                                                "\" only in letter case; the two are one file on Windows");
  return entries;
}

}  // namespace release

#include "zip_packer.h"

#include <chrono>
#include <system_error>

#include "platform/file_system.h"
#include "release_error.h"
#include "zip_writer.h"

namespace release {
namespace {

namespace fs = std::filesystem;

ZipEntryInfo info_of(const FolderEntry& entry) {
  std::error_code error;
  ZipEntryInfo info;
  // The players' files take these bits, so the folder's own modes (a lax umask, a copy from a
  // share) never reach them: only whether its owner may run a file carries over.
  const bool runs = (fs::status(entry.path, error).permissions() & fs::perms::owner_exec) != fs::perms::none;
  info.mode = entry.is_directory || runs ? 0755u : 0644u;
  const fs::file_time_type modified = fs::last_write_time(entry.path, error);
  if (error) fail_io(entry.path, "cannot read its attributes", error.value());
  info.modified = std::chrono::time_point_cast<std::chrono::system_clock::duration>(fs::file_time_type::clock::to_sys(modified));
  return info;
}

}  // namespace

void pack_folder(const std::vector<FolderEntry>& entries, const fs::path& target) {
  ZipWriter zip(target);
  if (!zip.is_open()) fail_io(target, "cannot create the archive", platform::last_error());
  for (const FolderEntry& entry : entries) {
    const ZipEntryInfo info = info_of(entry);
    const bool added = entry.is_directory ? zip.AddDirectory(entry.name, info) : zip.AddFile(entry.name, entry.path, info);
    if (!added) fail_io(entry.path, "cannot pack it into " + target.filename().string(), platform::last_error());
  }
  if (!zip.Commit()) fail_io(target, "cannot write the archive", platform::last_error());
}

}  // namespace release

#pragma once
// Packs a folder, as scan_folder saw it, into one zip archive (zip_writer.h): every folder and
// file below it under its relative name, with its modification time and the permission bits
// 0755 for folders and for files their owner may run (an executable stays executable once
// unpacked), 0644 for the others, whatever the folder's own modes. The archive replaces `target` whole, or
// nothing changes; a failure throws ReleaseError (release_error.h) as an I/O failure.
#include <filesystem>
#include <vector>

#include "release_folder.h"

namespace release {

void pack_folder(const std::vector<FolderEntry>& entries, const std::filesystem::path& target);

}  // namespace release

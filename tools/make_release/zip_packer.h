#pragma once
// Packs a folder, as scan_folder saw it, into one zip archive (zip_writer.h): every folder and
// file below it under its relative name, with its permission bits (an executable stays
// executable once unpacked) and modification time. The archive replaces `target` whole, or
// nothing changes; a failure throws ReleaseError (release_error.h) as an I/O failure.
#include <filesystem>
#include <vector>

#include "release_folder.h"

namespace release {

void pack_folder(const std::vector<FolderEntry>& entries, const std::filesystem::path& target);

}  // namespace release

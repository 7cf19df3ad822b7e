#pragma once
// Whole-file replacement that readers and crashes can never see half done, for the backend's
// own files (see platform/atomic_file.h for the writer underneath).
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// Writes `bytes` through an AtomicFile, flushed to disk, with the permission bits `mode`
// (those the umask leaves when none are given). False (with errno set, and the temporary file
// removed) when any step fails.
bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           std::optional<mode_t> mode = std::nullopt);

}  // namespace platform

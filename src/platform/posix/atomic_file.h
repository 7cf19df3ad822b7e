#pragma once
// Whole-file replacement that readers and crashes can never see half done.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// Writes `bytes` to a temporary sibling of `target`, flushes it to disk and renames it over
// `target`, with the permission bits `mode` (those the umask leaves when none are given).
// False (with errno set, and the sibling removed) when any step fails.
bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           std::optional<mode_t> mode = std::nullopt);

}  // namespace platform

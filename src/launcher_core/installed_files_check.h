#pragma once
// The digests of the installed files of an update list, for the check of which files are
// already current: read on every core, and not read at all where the digest cache (see
// digest_cache.h) can vouch for a file.
//
// Each item's file (its local_path) is looked at once: its stat is taken first, then, unless
// the cache holds digests for that very stat, the file is read through `read`. Taking the stat
// before the read means that whatever happens to the file afterwards shows in the next stat,
// so a digest is never remembered with a stat newer than what was read. The cache's written-
// at time is the moment the check began, before any stat: every file changed during or shortly
// before the check is read again the next time.
//
// Work is shared by a small pool (one thread per core, the calling thread among them; no
// other thread for a short list), each taking the next item by an atomic index; the results
// are in the items' order whatever order the work ran in. `read` is called from those threads
// at once. The cache file is then replaced by the entries of the files that exist now (one
// per path), unless those are the entries it holds already (no file was read anew, none
// vanished): a check that changed nothing writes nothing. An exception thrown by `read` ends
// the check once the pool has stopped, and reaches the caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher_core/update_item.h"

// Reads the digests of an item's installed file; nothing when it cannot be read.
using InstalledDigestReader = std::function<std::optional<FileDigests>(const UpdateItem&)>;

struct InstalledFilesCheck {
  std::vector<std::optional<FileDigests>> digests;  // one per item, in order; nothing: unreadable
  size_t files_read = 0;  // items whose file was read (or was missing) rather than vouched for
};

// Checks the files of `items` with the cache in `cache_file`.
InstalledFilesCheck check_installed_files(const std::vector<UpdateItem>& items, const std::wstring& cache_file,
                                          const InstalledDigestReader& read);

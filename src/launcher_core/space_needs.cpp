/*
 * Adds up planned writes per volume and compares the totals with what is free. Each Add call looks
 * up the folder's volume, rounds both sizes to its allocation units and updates running sums and
 * one maximum; FindShortfall only reads them. Free space is taken when a volume is first met, so
 * later writes do not show in it.
 */
#include "launcher_core/space_needs.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <utility>

#include "launcher_core/update_item.h"
#include "platform/file_system.h"

namespace {

// Walks up from `folder` to the first directory that exists; a relative path with none ends as an
// empty path and gives nothing.
std::optional<std::wstring> nearest_existing(const std::wstring& folder) {
  std::filesystem::path at = platform::native_path(folder);
  while (!at.empty()) {
    std::wstring wide = platform::wide_path(at);
    if (platform::is_directory(wide)) return wide;
    std::filesystem::path up = at.parent_path();
    // A root is its own parent: without this the walk would never end.
    if (up == at) break;
    at = std::move(up);
  }
  return std::nullopt;
}

// `size` bytes as a volume allocating in units of `unit` bytes takes them: whole units, held at
// the largest value.
std::int64_t allocated(std::int64_t size, std::uint64_t unit) {
  // Also keeps a unit of 0 out of the divisions below.
  if (unit <= 1 || size <= 0) return size;
  const auto bytes = static_cast<std::uint64_t>(size);
  // With units of 4096, 5000 bytes give 1 + 1 = 2 units, so 8192 bytes. Adding the remainder's
  // unit after dividing avoids overflow near the largest size.
  const std::uint64_t units = bytes / unit + (bytes % unit != 0 ? 1 : 0);
  const auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return units > most / unit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(units * unit);
}

}  // namespace

SpaceNeeds::SpaceNeeds(Query query) : query_(std::move(query)) {}

void SpaceNeeds::AddAfterDeleting(const std::wstring& folder, std::int64_t size, std::int64_t old) {
  Add(folder, size, old, false);
}

void SpaceNeeds::AddReplacing(const std::wstring& folder, std::int64_t size, std::int64_t old) {
  Add(folder, size, old, true);
}

void SpaceNeeds::Add(const std::wstring& folder, std::int64_t size, std::int64_t old, bool beside) {
  Volume* volume = VolumeOf(folder);
  if (volume == nullptr) return;
  const std::int64_t taken = allocated(size, volume->space.allocation_unit);
  const std::int64_t freed = allocated(old, volume->space.allocation_unit);
  // With units of 4096, 10000 bytes over 5000 are 12288 over 8192: growth 4096, and 8192 held when
  // written beside. A shrinking file counts 0, so it never offsets another file's growth.
  volume->growth = add_sizes(volume->growth, std::max<std::int64_t>(taken - freed, 0));
  // No old bytes is taken as no old file: an empty one makes the count one file too high.
  if (old == 0) {
    volume->new_files = add_sizes(volume->new_files, 1);
  } else if (beside) {
    volume->held = std::max(volume->held, std::min(taken, freed));
    volume->replaces = true;
  }
}

std::optional<SpaceNeeds::Shortfall> SpaceNeeds::FindShortfall() const {
  for (const Volume& volume : volumes_) {
    const std::int64_t need = add_sizes(volume.growth, volume.held);
    if (static_cast<std::uint64_t>(need) > volume.space.available)
      return Shortfall{volume.folder, need, volume.space.available, L"bytes"};
    const std::int64_t files = add_sizes(volume.new_files, volume.replaces ? 1 : 0);
    if (static_cast<std::uint64_t>(files) > volume.space.free_files)
      return Shortfall{volume.folder, files, volume.space.free_files, L"files"};
  }
  return std::nullopt;
}

SpaceNeeds::Volume* SpaceNeeds::VolumeOf(const std::wstring& folder) {
  auto [known, added] = folders_.try_emplace(folder);
  if (added) {
    const std::optional<std::wstring> existing = nearest_existing(folder);
    const std::optional<platform::DiskSpace> space = existing ? query_(*existing) : std::nullopt;
    if (space) {
      auto same =
          std::find_if(volumes_.begin(), volumes_.end(), [&](const Volume& v) { return v.space.volume == space->volume; });
      // The insertion may move the volumes, hence the map keeps indexes, and a returned pointer
      // holds only until the next new volume.
      if (same == volumes_.end()) same = volumes_.insert(volumes_.end(), Volume{folder, *space});
      known->second = static_cast<size_t>(same - volumes_.begin());
    }
  }
  return known->second ? &volumes_[*known->second] : nullptr;
}

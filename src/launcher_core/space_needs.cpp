#include "launcher_core/space_needs.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "launcher_core/update_item.h"
#include "platform/file_system.h"

namespace {

std::optional<std::wstring> nearest_existing(const std::wstring& folder) {
  std::filesystem::path at = platform::native_path(folder);
  while (!at.empty()) {
    std::wstring wide = platform::wide_path(at);
    if (platform::is_directory(wide)) return wide;
    std::filesystem::path up = at.parent_path();
    if (up == at) break;
    at = std::move(up);
  }
  return std::nullopt;
}

}  // namespace

SpaceNeeds::SpaceNeeds(Query query) : query_(std::move(query)) {}

void SpaceNeeds::AddAfterDeleting(const std::wstring& folder, std::int64_t size, std::int64_t old) {
  if (Volume* volume = VolumeOf(folder)) volume->growth = add_sizes(volume->growth, std::max<std::int64_t>(size - old, 0));
}

void SpaceNeeds::AddReplacing(const std::wstring& folder, std::int64_t size, std::int64_t old) {
  if (Volume* volume = VolumeOf(folder)) {
    volume->growth = add_sizes(volume->growth, std::max<std::int64_t>(size - old, 0));
    volume->held = std::max(volume->held, std::min(size, old));
  }
}

std::optional<SpaceNeeds::Shortfall> SpaceNeeds::FindShortfall() const {
  for (const Volume& volume : volumes_) {
    const std::int64_t need = add_sizes(volume.growth, volume.held);
    if (static_cast<std::uint64_t>(need) > volume.available) return Shortfall{volume.folder, need, volume.available};
  }
  return std::nullopt;
}

SpaceNeeds::Volume* SpaceNeeds::VolumeOf(const std::wstring& folder) {
  auto [known, added] = folders_.try_emplace(folder);
  if (added) {
    const std::optional<std::wstring> existing = nearest_existing(folder);
    const std::optional<platform::DiskSpace> space = existing ? query_(*existing) : std::nullopt;
    if (space) {
      auto same = std::find_if(volumes_.begin(), volumes_.end(), [&](const Volume& v) { return v.id == space->volume; });
      if (same == volumes_.end()) same = volumes_.insert(volumes_.end(), Volume{folder, space->volume, space->available});
      known->second = static_cast<size_t>(same - volumes_.begin());
    }
  }
  return known->second ? &volumes_[*known->second] : nullptr;
}

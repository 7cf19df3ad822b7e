#pragma once
// The bytes an update is about to write, gathered per volume and held against the space each
// volume has free, so that a run that cannot fit fails before it writes anything.
//
// A file is written in one of two ways. After deleting: the old file goes first, then the new
// one is written (a download deletes a stale copy and its .part before it starts); the volume
// grows by at most size - old. Replacing: the new file is written beside the old one and
// renamed over it (a copy, an unpacked entry); the volume grows by as much in the end, but
// while the new file is written the old one still holds its bytes. A volume's need is
// therefore the sum of the growths (none counted below 0) plus the largest share of one new
// file that its old file still holds at that time: the peak is never above it, whatever the
// order of the writes, and a release that only replaces files of the same size needs no more
// than its largest file. Every size counts as the volume allocates it: rounded up to whole
// allocation units, so a thousand files of 100 bytes take a thousand units.
//
// Files are held against the files the volume may still hold the same way: a file written where
// there was none (no old bytes) is a file more; one replaced beside its old file needs one more
// while it is written, one at a time.
//
// A folder is where a file will land; one that does not exist yet belongs to the volume of its
// nearest existing parent. A volume whose space cannot be read is unknown and never short: the
// check blocks nothing it cannot see. The numbers are sizes of 0 to kMaxItemSize; the sums are
// held at the largest 64-bit value.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_space.h"

class SpaceNeeds {
 public:
  // The volume and free space of an existing folder; nothing when they cannot be read.
  using Query = std::function<std::optional<platform::DiskSpace>(const std::wstring& folder)>;

  explicit SpaceNeeds(Query query);

  // `size` bytes written into `folder` once the `old` bytes of the file they replace are deleted.
  void AddAfterDeleting(const std::wstring& folder, std::int64_t size, std::int64_t old);
  // `size` bytes written into `folder` beside the `old` bytes of the file they replace.
  void AddReplacing(const std::wstring& folder, std::int64_t size, std::int64_t old);

  struct Shortfall {
    std::wstring folder;  // the first folder given on that volume
    std::int64_t need = 0;
    std::uint64_t available = 0;
    const wchar_t* unit = L"bytes";  // of need and available: L"bytes" or L"files"
  };
  // The first volume (in the order the folders came) that needs more than it has free: bytes
  // first, then files.
  std::optional<Shortfall> FindShortfall() const;

 private:
  struct Volume {
    std::wstring folder;
    platform::DiskSpace space;
    std::int64_t growth = 0;
    std::int64_t held = 0;  // the largest share of one new file that its old file still holds
    std::int64_t new_files = 0;
    bool replaces = false;  // a file is written beside its old one
  };

  // `size` bytes written into `folder` over the `old` bytes of the file they replace, beside
  // them or after deleting them.
  void Add(const std::wstring& folder, std::int64_t size, std::int64_t old, bool beside);
  // The volume of `folder`, asked once per folder; null when it is unknown.
  Volume* VolumeOf(const std::wstring& folder);

  Query query_;
  std::vector<Volume> volumes_;                            // a handful: searched in order
  std::map<std::wstring, std::optional<size_t>> folders_;  // index into volumes_, or unknown
};

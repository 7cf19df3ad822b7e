#pragma once
// DigestCache: the digests of installed files, remembered between two checks of the
// installation together with the stat of the file they were read from (size, modification
// and change times, inode), so that a check need not read a file that has not changed.
//
// Trust: an entry answers only for a file whose stat is exactly the recorded one, and only
// when it is settled: the file's modification and change times are both older than the
// cache's written-at time by more than a margin. A file changed within the clock tick in which
// it was looked at could change again with the same stat (the "racily clean" case of version
// control), and unpacked files carry the archive's old modification time however new they
// are, so the change time is held to the same rule. The margin is the file system's clock
// tick with room to spare: wait_settings().digest_cache_fine_margin where the change time
// carries a fraction of a second (the file system keeps fine times: a tick of at most some
// milliseconds), digest_cache_margin where it counts whole seconds (FAT's clock ticks every
// two). An entry without a SHA-256 never answers for a file that needs one. A file the cache
// cannot vouch for is read again; the cache can only save reads, never make a changed file
// current. A cache whose written-at time is later than now, or later than its file's own
// modification time by more than a tick of the coarsest file-system clock (FAT's two seconds),
// was not written when it says (a clock that was ahead, a header that is not true) and vouches
// for nothing: it loads as empty.
//
// The file: a header naming the cache format, the written-at time and the number of entries,
// then one entry per path. It is outside input: it is read whole (up to kMaxFileBytes), every
// number and length is checked against its range, and anything wrong (a missing or unreadable
// file, another format, a corrupt or truncated entry, a wrong count) makes the whole cache
// empty. It is replaced whole through platform::AtomicFile, never written in place. Any
// launcher build may read what another wrote: the format number changes whenever what an
// entry means does.
//
// Find is const and may be called from several threads at once; the others are not.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_system.h"
#include "tq_common/file_helper.h"

class DigestCache {
 public:
  using Clock = std::chrono::system_clock;
  struct Entry {
    platform::FileStat stat;
    FileDigests digests;  // upper-case MD5; SHA-256 in lower case, empty when it was not computed
  };

  // A cache file larger than this is not read: far beyond the entries of any real installation.
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;

  // An empty cache whose entries will count as written at `written_at`.
  explicit DigestCache(Clock::time_point written_at);

  // The cache in `file`; empty (written at the epoch) when the file cannot serve, as above.
  static DigestCache Load(const std::wstring& file);
  // Replaces `file` with this cache. False when it could not be written (a temporary file is
  // never left behind).
  bool Save(const std::wstring& file) const;

  // Records the entry of `path`, replacing an earlier one.
  void Remember(const std::wstring& path, const Entry& entry);
  // Takes over the settled entries of an older cache (those it could vouch for), keeping this
  // cache's own for the same paths. A settled entry stays settled however late the cache that
  // holds it is written; an unsettled one could not vouch for its file ever after.
  void KeepSettled(const DigestCache& older);
  // The digests recorded for `path` when the cache can vouch for them for a file with `stat`
  // (and when they hold a SHA-256, if `with_sha256`); else nothing.
  const FileDigests* Find(const std::wstring& path, const platform::FileStat& stat, bool with_sha256) const;

  size_t size() const { return entries_.size(); }
  Clock::time_point written_at() const { return written_at_; }

 private:
  // The cache in `text`, or nothing when any part of it is wrong or in another format.
  static std::optional<DigestCache> Parse(std::string_view text);
  // Whether a file last changed as `stat` tells had settled when this cache was written.
  bool Settled(const platform::FileStat& stat) const;

  Clock::time_point written_at_;
  std::unordered_map<std::wstring, Entry> entries_;
};

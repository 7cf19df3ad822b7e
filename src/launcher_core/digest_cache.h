#pragma once
// DigestCache: the digests of installed files, remembered between two checks of the
// installation together with the stat of the file they were read from (size, modification
// and change times, inode), so that a check need not read a file that has not changed.
//
// Trust: an entry answers only for a file whose stat is exactly the recorded one, and only
// when the file's modification and change times are both older than the cache's written-at
// time by more than a margin. A file changed within the clock tick in which it was looked at
// could change again with the same stat (the "racily clean" case of version control; a
// coarse file-system clock widens the tick), and unpacked files carry the archive's old
// modification time however new they are, so the change time is held to the same rule. An
// entry without a SHA-256 never answers for a file that needs one. A file the cache cannot
// vouch for is read again; the cache can only save reads, never make a changed file current.
//
// The file: a header naming the cache format, the launcher's version, the written-at time
// and the number of entries, then one entry per path. It is outside input: it is read whole
// (up to kMaxFileBytes), every number and length is checked against its range, and anything
// wrong (a missing or unreadable file, another format or version, a corrupt or truncated
// entry, a wrong count) makes the whole cache empty. It is replaced whole through
// platform::AtomicFile, never written in place.
//
// Find is const and may be called from several threads at once; Remember and Save are not.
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

  // The cache in `file`, written by the launcher `version`; empty (written at the epoch) when
  // the file cannot serve, as above.
  static DigestCache Load(const std::wstring& file, std::int32_t version);
  // Replaces `file` with this cache, for the launcher `version`. False when it could not be
  // written (a temporary file is never left behind).
  bool Save(const std::wstring& file, std::int32_t version) const;

  // Records the entry of `path`, replacing an earlier one.
  void Remember(const std::wstring& path, const Entry& entry);
  // The digests recorded for `path` when the cache can vouch for them for a file with `stat`
  // (and when they hold a SHA-256, if `with_sha256`), `margin` being the least age of a
  // trusted file at the written-at time; else nothing.
  const FileDigests* Find(const std::wstring& path, const platform::FileStat& stat, bool with_sha256,
                          std::chrono::nanoseconds margin) const;

  size_t size() const { return entries_.size(); }
  Clock::time_point written_at() const { return written_at_; }

 private:
  // The cache in `text`, or nothing when any part of it is wrong or it is another version's.
  static std::optional<DigestCache> Parse(std::string_view text, std::int32_t version);

  Clock::time_point written_at_;
  std::unordered_map<std::wstring, Entry> entries_;
};

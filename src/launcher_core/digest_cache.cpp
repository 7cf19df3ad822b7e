#include "launcher_core/digest_cache.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "platform/atomic_file.h"
#include "tq_common/string_helper.h"
#include "tq_common/wait_settings.h"

namespace {

using Clock = DigestCache::Clock;

// The first word of the file and the format of what follows it; a change of the format
// changes the number, so an older launcher's cache reads as none. (Format 1 also named the
// launcher build that wrote it.)
constexpr std::string_view kMagic = "vexa-digest-cache";
constexpr int kFormat = 2;
// The bytes of the shortest entry line: one-digit numbers, an MD5, no SHA-256, a one-byte path.
constexpr size_t kShortestEntry = 4 * 2 + 33 + 2 + 2 + 2;
// The longest tick of a file system's clock: FAT's two seconds.
constexpr std::chrono::seconds kCoarsestFileClockTick{2};

std::int64_t nanoseconds_of(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

Clock::time_point time_of(std::int64_t nanoseconds) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

bool is_hex(std::string_view digits, size_t count, std::string_view alphabet) {
  return digits.size() == count && digits.find_first_not_of(alphabet) == digits.npos;
}

// Takes the fields of the cache's text one by one; each field must end with the separator
// given, and nothing is read beyond the text.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : rest_(text) {}

  bool AtEnd() const { return rest_.empty(); }

  std::optional<std::string_view> Word(char end) {
    const size_t stop = rest_.find(end);
    if (stop == rest_.npos) return std::nullopt;
    const std::string_view word = rest_.substr(0, stop);
    rest_.remove_prefix(stop + 1);
    return word;
  }

  // A decimal number in the range of Integer, digits after an optional "-".
  template <typename Integer>
  std::optional<Integer> Number(char end) {
    const std::optional<std::string_view> word = Word(end);
    Integer value{};
    if (!word || word->empty()) return std::nullopt;
    const char* last = word->data() + word->size();
    const auto [stop, error] = std::from_chars(word->data(), last, value);
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
  }

  // Exactly `count` bytes, whatever they hold, then `end`.
  std::optional<std::string_view> Bytes(std::uint64_t count, char end) {
    if (count >= rest_.size()) return std::nullopt;
    const auto size = static_cast<size_t>(count);  // below rest_.size(), so it fits
    if (rest_[size] != end) return std::nullopt;
    const std::string_view bytes = rest_.substr(0, size);
    rest_.remove_prefix(size + 1);
    return bytes;
  }

 private:
  std::string_view rest_;
};

// One entry line: size, modification and change times, inode, MD5, SHA-256 ("-" for none),
// then the path's length in bytes and the path itself (a path may hold any character).
std::optional<std::pair<std::wstring, DigestCache::Entry>> read_entry(FieldReader& in) {
  DigestCache::Entry entry;
  const auto size = in.Number<std::uint64_t>(' ');
  const auto modified = in.Number<std::int64_t>(' ');
  const auto changed = in.Number<std::int64_t>(' ');
  const auto inode = in.Number<std::uint64_t>(' ');
  const auto md5 = in.Word(' ');
  const auto sha256 = in.Word(' ');
  const auto path_bytes = in.Number<std::uint64_t>(' ');
  if (!size || !modified || !changed || !inode || !md5 || !sha256 || !path_bytes || *path_bytes == 0)
    return std::nullopt;
  const auto path = in.Bytes(*path_bytes, '\n');
  if (!path || !is_hex(*md5, 32, "0123456789ABCDEF")) return std::nullopt;
  if (*sha256 != "-" && !is_hex(*sha256, 64, "0123456789abcdef")) return std::nullopt;
  entry.stat = {*size, *modified, *changed, *inode};
  entry.digests.md5 = utf8_to_wide(*md5);
  if (*sha256 != "-") entry.digests.sha256 = *sha256;
  return std::pair(utf8_to_wide(*path), std::move(entry));
}

}  // namespace

DigestCache::DigestCache(Clock::time_point written_at) : written_at_(written_at) {}

std::optional<DigestCache> DigestCache::Parse(std::string_view text) {
  FieldReader in(text);
  const auto magic = in.Word(' ');
  const auto format = in.Number<int>(' ');
  const auto written_at = in.Number<std::int64_t>(' ');
  const auto count = in.Number<std::uint64_t>('\n');
  if (magic != kMagic || format != kFormat || !written_at || *written_at < 0 || !count) return std::nullopt;
  DigestCache cache(time_of(*written_at));
  // The count is outside input too: no more room than the text could fill is taken for it.
  cache.entries_.reserve(static_cast<size_t>(std::min<std::uint64_t>(*count, text.size() / kShortestEntry)));
  std::uint64_t read = 0;
  for (; !in.AtEnd(); ++read) {
    auto entry = read_entry(in);
    if (!entry) return std::nullopt;
    cache.entries_.insert_or_assign(std::move(entry->first), std::move(entry->second));
  }
  if (read != *count) return std::nullopt;
  return cache;
}

DigestCache DigestCache::Load(const std::wstring& file) {
  const std::optional<platform::FileStat> stat = platform::file_stat(file);
  if (!stat || stat->size > kMaxFileBytes) return DigestCache(Clock::time_point{});
  std::optional<DigestCache> cache = Parse(read_file(file));
  if (!cache) return DigestCache(Clock::time_point{});
  // A cache is written after the moment it names; one that names a later moment (a clock that
  // was ahead, a header that is not true) cannot tell which files had settled by then. Its
  // file's time may lag that moment by a tick of the file system's clock.
  const std::int64_t written_at = nanoseconds_of(cache->written_at_);  // never before the epoch
  if (written_at > nanoseconds_of(Clock::now()) ||
      written_at - std::chrono::nanoseconds(kCoarsestFileClockTick).count() > stat->modified_ns)
    return DigestCache(Clock::time_point{});
  return std::move(*cache);
}

bool DigestCache::Save(const std::wstring& file) const {
  std::string text = string_format("%s %d %lld %zu\n", std::string(kMagic).c_str(), kFormat,
                                   static_cast<long long>(nanoseconds_of(written_at_)), entries_.size());
  for (const auto& [path, entry] : entries_) {
    const std::string name = wide_to_utf8(path);
    const std::string md5 = wide_to_utf8(entry.digests.md5);
    const std::string sha256 = entry.digests.sha256.empty() ? "-" : entry.digests.sha256;
    text += string_format("%llu %lld %lld %llu %s %s %zu ", static_cast<unsigned long long>(entry.stat.size),
                          static_cast<long long>(entry.stat.modified_ns), static_cast<long long>(entry.stat.changed_ns),
                          static_cast<unsigned long long>(entry.stat.inode), md5.c_str(), sha256.c_str(), name.size());
    text += name;
    text += '\n';
  }
  platform::AtomicFile out(platform::native_path(file));
  return out.Write(text) && out.Commit(true);
}

void DigestCache::Remember(const std::wstring& path, const Entry& entry) { entries_.insert_or_assign(path, entry); }

void DigestCache::KeepSettled(const DigestCache& older) {
  for (const auto& [path, entry] : older.entries_)
    if (older.Settled(entry.stat)) entries_.try_emplace(path, entry);
}

const FileDigests* DigestCache::Find(const std::wstring& path, const platform::FileStat& stat,
                                     bool with_sha256) const {
  const auto it = entries_.find(path);
  if (it == entries_.end() || it->second.stat != stat || !Settled(stat)) return nullptr;
  if (with_sha256 && it->second.digests.sha256.empty()) return nullptr;
  return &it->second.digests;
}

bool DigestCache::Settled(const platform::FileStat& stat) const {
  constexpr std::int64_t kSecond = 1'000'000'000;
  const bool fine_times = stat.changed_ns % kSecond != 0;
  const std::chrono::nanoseconds margin =
      fine_times ? wait_settings().digest_cache_fine_margin : wait_settings().digest_cache_margin;
  // written_at_ is never before the epoch and a margin never negative, so this cannot overflow.
  const std::int64_t settled_before = nanoseconds_of(written_at_) - std::max<std::int64_t>(margin.count(), 0);
  return std::max(stat.modified_ns, stat.changed_ns) < settled_before;
}

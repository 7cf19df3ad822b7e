#include "launcher_core/installed_files_check.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "launcher_core/digest_cache.h"

namespace {

// Below this many files per thread a thread costs more than it saves.
constexpr size_t kFilesPerThread = 8;

// Runs work(i) for every i below `count`, on up to one thread per core, the caller's
// included. The first exception stops the handing out of work and is rethrown here.
template <typename Work>
void for_each_index(size_t count, const Work& work) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::clamp<size_t>(count / kFilesPerThread, 1, cores);
  std::atomic<size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  const auto run = [&] {
    try {
      for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    } catch (...) {
      next = count;
      const std::lock_guard lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> pool;
    try {
      for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    } catch (const std::system_error&) {
      // A thread the system refuses only leaves more work to the others.
    }
    run();
  }
  if (failure) std::rethrow_exception(failure);
}

// What the check learned of one file.
struct FileSeen {
  std::optional<platform::FileStat> stat;
  std::optional<FileDigests> digests;
  bool read = false;

  bool remembered() const { return stat && digests; }
};

// Replaces the cache file with what the check saw, unless the cache vouched for every file
// it holds and only for those: then the file on disk is still true, and a check that changed
// nothing writes nothing.
void save_when_changed(const std::vector<UpdateItem>& items, const std::vector<FileSeen>& seen,
                       const DigestCache& before, const DigestCache::Clock::time_point began,
                       const std::wstring& cache_file) {
  const auto renewed = [](const FileSeen& file) { return file.remembered() && file.read; };
  const auto entries = std::count_if(seen.begin(), seen.end(), [](const FileSeen& file) { return file.remembered(); });
  if (std::none_of(seen.begin(), seen.end(), renewed) && static_cast<size_t>(entries) == before.size()) return;
  DigestCache next(began);
  for (size_t i = 0; i < items.size(); ++i)
    if (seen[i].remembered()) next.Remember(items[i].local_path, {*seen[i].stat, *seen[i].digests});
  next.Save(cache_file);
}

}  // namespace

InstalledFilesCheck check_installed_files(const std::vector<UpdateItem>& items, const std::wstring& cache_file,
                                          const InstalledDigestReader& read) {
  const auto began = DigestCache::Clock::now();
  const DigestCache cache = DigestCache::Load(cache_file);
  std::vector<FileSeen> seen(items.size());
  for_each_index(items.size(), [&](size_t i) {
    const UpdateItem& item = items[i];
    FileSeen& file = seen[i];
    file.stat = platform::file_stat(item.local_path);
    const FileDigests* known = file.stat ? cache.Find(item.local_path, *file.stat, !item.sha256.empty()) : nullptr;
    file.read = known == nullptr;
    file.digests = known != nullptr ? std::optional(*known) : read(item);
  });
  save_when_changed(items, seen, cache, began, cache_file);

  InstalledFilesCheck check;
  for (FileSeen& file : seen) {
    check.files_read += file.read ? 1 : 0;
    check.digests.push_back(std::move(file.digests));
  }
  return check;
}

#pragma once
// DownloadVerifier: checks downloaded files against their items on a thread of its own, so that
// the worker fetches the next file while the last one is read. Reading a file just written
// costs about as long as fetching it from a near server; one after the other the two add up,
// side by side the longer one counts.
//
// Files are read in the order they are handed over, one at a time. The destructor abandons
// what has not begun and waits for the file being read, so the object may go at any point.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launcher_core/update_item.h"

class DownloadVerifier {
 public:
  // Room for the results of `count` items, numbered from 0.
  explicit DownloadVerifier(size_t count);
  DownloadVerifier(const DownloadVerifier&) = delete;
  DownloadVerifier& operator=(const DownloadVerifier&) = delete;

  // Queues the file at `path` as item number `index`; `item` must outlive the object.
  void Add(size_t index, const UpdateItem& item, std::wstring path);
  // True once a file handed over has proved not to be its item's.
  bool AnyFailed() const;
  // Waits for every file handed over. For each index: the file's digests when they are the
  // item's; nothing when the file was not the item's, could not be read, or was never added.
  std::vector<std::optional<FileDigests>> Finish();

 private:
  struct Job {
    size_t index;
    const UpdateItem* item;
    std::wstring path;
  };
  void Run(const std::stop_token& stop);

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job> jobs_;
  size_t busy_ = 0;  // jobs taken but not yet done
  bool failed_ = false;
  std::vector<std::optional<FileDigests>> results_;
  // Last: its destructor, run first, asks Run to stop and joins it before the members go.
  std::jthread thread_;
};

/*
 * Passes jobs through a mutex-guarded queue to one thread, which reads each file with the lock
 * released and records the outcome with it held. One condition variable serves both directions: it
 * wakes the thread for new jobs and Finish for completed ones.
 */
#include "launcher_core/download_verifier.h"

#include <utility>

DownloadVerifier::DownloadVerifier(size_t count)
    : results_(count), thread_([this](std::stop_token stop) { Run(stop); }) {}

void DownloadVerifier::Add(size_t index, const UpdateItem& item, std::wstring path) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back({index, &item, std::move(path)});
  }
  changed_.notify_all();
}

bool DownloadVerifier::AnyFailed() const {
  const std::lock_guard lock(mutex_);
  return failed_;
}

std::vector<std::optional<FileDigests>> DownloadVerifier::Finish() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, since the last job leaves it before its file is read.
  changed_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
  return results_;
}

void DownloadVerifier::Run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  // The wait also returns true on a stop while jobs are queued, so the stop is tested separately
  // to abandon them.
  while (changed_.wait(lock, stop, [this] { return !jobs_.empty(); }) && !stop.stop_requested()) {
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    lock.unlock();
    std::optional<FileDigests> digests;
    try {
      digests = item_file_digests(*job.item, job.path);
    } catch (...) {
      digests.reset();  // a file that cannot be read whole is no verified file
    }
    const bool verified = digests && is_item_file(*job.item, *digests);
    lock.lock();
    --busy_;
    failed_ = failed_ || !verified;
    if (verified) results_[job.index] = std::move(digests);
    changed_.notify_all();
  }
}

/*
 * RequestRecord runs each operation on its one vector under one mutex, so adding, reading and
 * clearing never overlap.
 */
#include "request_record.h"

#include <algorithm>

#include "tq_common/string_helper.h"

namespace update_server {

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  const std::string wanted = to_lower(name);
  for (const auto& [key, value] : headers)
    if (to_lower(key) == wanted) return value;
  return std::nullopt;
}

void RequestRecord::Add(RecordedRequest request) {
  // The mutex is not recursive and is held during the callback, so a listener must not call back
  // into this record.
  const std::lock_guard lock(mutex_);
  // Under the lock, so a listener sees the requests one at a time and in order.
  if (listener_) listener_(request);
  requests_.push_back(std::move(request));
}

void RequestRecord::SetListener(std::function<void(const RecordedRequest&)> listener) {
  // Waits for a running callback to finish; an empty function turns notification off.
  const std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

std::vector<RecordedRequest> RequestRecord::All() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> RequestRecord::ForPath(std::string_view path) const {
  const std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> found;
  std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(found),
               [path](const RecordedRequest& request) { return request.path == path; });
  return found;
}

size_t RequestRecord::Count() const {
  const std::lock_guard lock(mutex_);
  return requests_.size();
}

// The listener stays set, and the per-path count UpdateServer takes from ForPath starts over.
void RequestRecord::Clear() {
  const std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace update_server

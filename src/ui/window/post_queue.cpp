/*
 * Guards a deque with one mutex, so that threads can push while the loop pops.
 */
#include "ui/window/post_queue.h"

namespace ui {

void PostQueue::Push(const PostedMessage& message) {
  std::lock_guard lock(lock_);
  messages_.push_back(message);
}

// Does not wait: an empty queue gives nothing at once.
std::optional<PostedMessage> PostQueue::Pop() {
  std::lock_guard lock(lock_);
  if (messages_.empty()) return std::nullopt;
  PostedMessage message = messages_.front();
  messages_.pop_front();
  return message;
}

bool PostQueue::Empty() const {
  std::lock_guard lock(lock_);
  return messages_.empty();
}

}  // namespace ui

#pragma once
// The messages posted to the toolkit's windows, first in first out. Any thread may push; the
// loop thread pops. Nothing pushed is ever dropped.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "ui/window/messages.h"

namespace ui {

struct PostedMessage {
  int window_id = 0;  // 0: a quit message, whose code is in wparam
  std::uint32_t message = 0;
  WParam wparam = 0;
  LParam lparam = 0;
};

class PostQueue {
 public:
  void Push(const PostedMessage& message);
  std::optional<PostedMessage> Pop();
  bool Empty() const;

 private:
  mutable std::mutex lock_;
  std::deque<PostedMessage> messages_;
};

}  // namespace ui

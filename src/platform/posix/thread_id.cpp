#include "platform/thread_id.h"

#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

// Asking the kernel costs a system call per log line, so each thread keeps its id. A child
// created by fork is a new thread with the forking thread's copy: it forgets the id.
thread_local long cached_id = 0;

[[maybe_unused]] const bool forget_in_child = pthread_atfork(nullptr, nullptr, [] { cached_id = 0; }) == 0;

}  // namespace

long current_thread_id() {
  if (cached_id == 0) cached_id = static_cast<long>(gettid());
  return cached_id;
}

}  // namespace platform

#pragma once
// The system's id of the calling thread, as other tools of the system show it (the kernel
// thread id on POSIX, GetCurrentThreadId on Windows).

namespace platform {

long current_thread_id();

}  // namespace platform

/*
 * Gives the calling thread's Win32 id as a long.
 */
#include "platform/thread_id.h"

#include <windows.h>

namespace platform {

long current_thread_id() { return static_cast<long>(GetCurrentThreadId()); }

}  // namespace platform

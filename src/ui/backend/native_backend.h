#pragma once
// The backend of the system's own windows, chosen when the toolkit is first used: on Linux the
// X11 display $DISPLAY names (one that does not answer yet is tried again for
// wait_settings().display_wait: a window that fell back to no display could never be seen or
// closed), on Windows the Win32 backend. Each system builds one implementation of this header.
#include <memory>

#include "ui/backend/backend.h"

namespace ui {

// Null when the system offers no windows (no X display; the toolkit then falls back to a
// headless backend).
std::unique_ptr<Backend> open_native_backend();

}  // namespace ui

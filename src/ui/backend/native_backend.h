#pragma once
// The backend of the system's own windows, chosen when the toolkit is first used: on Linux the
// X11 display $DISPLAY names (one that does not answer yet is tried again for
// wait_settings().display_wait: a window that fell back to no display could never be seen or
// closed), on Windows the Win32 backend. Each system builds one implementation of this header.
#include <memory>
#include <string>

#include "ui/backend/backend.h"

namespace ui {

// Null when the system offers no windows (no X display, or a Windows desktop that can hold
// none; the toolkit then falls back to a headless backend).
std::unique_ptr<Backend> open_native_backend();

// Shows a message that ends the program in the system's own dialog where a GUI program needs
// one: a message box on Windows, where such a program has no console; nothing on Linux, where
// standard error (written by the caller on every system) reaches the terminal or the session's log.
void show_fatal_dialog(const std::wstring& text);

}  // namespace ui

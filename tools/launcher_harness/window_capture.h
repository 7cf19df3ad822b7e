#pragma once
// The launcher's windows as a person sees them on an X display: found by their window class,
// captured as PNG pictures, their icons as a task list shows them, asked to close as a window
// manager asks.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace harness {

// The shown (mapped) windows of class `window_class` on `display`, at any depth below the root
// (a window manager puts its frame around them); none when the display cannot be opened.
std::vector<unsigned long> find_windows(const std::string& display, const std::string& window_class);

// Captures what the X server shows of a window (24-bit TrueColor, as Xvfb and usual displays
// run) as a PNG; its size, or 0 x 0 when it could not be captured.
std::pair<int, int> capture_window(const std::string& display, unsigned long window,
                                   const std::filesystem::path& png);

// The size of the icon a window gives the window manager (its _NET_WM_ICON), 0 x 0 when it
// gives none or the display cannot be opened.
std::pair<int, int> window_icon_size(const std::string& display, unsigned long window);

// Asks the window to close as a window manager does (WM_DELETE_WINDOW).
bool request_close(const std::string& display, unsigned long window);

}  // namespace harness

#pragma once
// The toolkit's answer to a window whose layout cannot be built from any of its sources: it
// logs the skin file at ERROR, tells the user on standard error (and in a message box on
// Windows: show_fatal_dialog), and ends the process at once with exit code 0 (the launcher's
// process always ends with 0), as nothing can be shown.
#include <functional>
#include <string>

namespace ui {

using LoadFailureHandler = std::function<void(const std::wstring& skin_file)>;

// Runs the handler in force (the default one ends the process).
void report_load_failure(const std::wstring& skin_file);

// Test seam: a handler that returns makes the window's Create fail instead. An empty handler
// brings back the default.
void set_load_failure_handler(LoadFailureHandler handler);

}  // namespace ui

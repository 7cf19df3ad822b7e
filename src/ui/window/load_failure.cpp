/*
 * Logs a layout failure, then either hands it to the installed handler and returns, or tells the
 * user and ends the process.
 */
#include "ui/window/load_failure.h"

#include <cstdio>
#include <cstdlib>

#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"
#include "ui/backend/native_backend.h"

namespace ui {
namespace {

LoadFailureHandler& handler() {
  static LoadFailureHandler current;
  return current;
}

}  // namespace

void report_load_failure(const std::wstring& skin_file) {
  LOG_WRITE_W(log_level::kError, L"loading the window layout %ls failed", skin_file.c_str());
  if (handler()) {
    handler()(skin_file);
    return;
  }
  const std::wstring text = L"Loading the window layout " + skin_file + L" failed.";
  std::fprintf(stderr, "%s\n", wide_to_utf8(text).c_str());
  std::fflush(stderr);
  show_fatal_dialog(text);
  // _Exit runs no static destructors or atexit handlers and need not flush streams, hence the
  // explicit flush above.
  std::_Exit(0);
}

void set_load_failure_handler(LoadFailureHandler handler_to_use) { handler() = std::move(handler_to_use); }

}  // namespace ui

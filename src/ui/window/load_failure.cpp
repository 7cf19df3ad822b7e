#include "ui/window/load_failure.h"

#include <cstdlib>

#include "tq_common/log/file_logger.h"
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
  show_fatal_message(L"Loading the window layout " + skin_file + L" failed.");
  std::_Exit(0);
}

void set_load_failure_handler(LoadFailureHandler handler_to_use) { handler() = std::move(handler_to_use); }

}  // namespace ui

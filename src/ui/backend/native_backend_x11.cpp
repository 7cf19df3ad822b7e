#include <chrono>
#include <cstdlib>
#include <thread>

#include "tq_common/wait_settings.h"
#include "ui/backend/native_backend.h"
#include "ui/backend/x11_backend.h"

namespace ui {
namespace {

// Between two attempts to reach a display that does not answer yet.
constexpr std::chrono::milliseconds kDisplayRetry{100};

}  // namespace

std::unique_ptr<Backend> open_native_backend() {
  const auto deadline = std::chrono::steady_clock::now() + wait_settings().display_wait;
  std::unique_ptr<Backend> backend = X11Backend::Open({});
  while (!backend && std::getenv("DISPLAY") != nullptr && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kDisplayRetry);
    backend = X11Backend::Open({});
  }
  return backend;
}

void show_fatal_dialog(const std::wstring&) {}

}  // namespace ui

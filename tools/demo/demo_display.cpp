/*
 * Chooses the X display the demo runs on and records the update window there as numbered PNGs. The
 * chosen name is handed to the recorder, where an empty name means that no thread starts and no
 * picture is taken. Otherwise a background thread looks for windows of the update class, captures
 * them and keeps the pictures that differ from the last one. The picture list is shared without a
 * lock, so it is read outside that thread only after the join in `Stop`.
 */
#include "demo_display.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "window_capture.h"

namespace demo {
namespace {

constexpr const char* kUpdateWindowClass = "VEXA_UPDATE_WND";
constexpr auto kPictureInterval = std::chrono::milliseconds(500);

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An unset DISPLAY and one whose server does not answer give the same empty result.
std::string users_display() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && harness::display_answers(display) ? display : "";
}

}  // namespace

DemoDisplay::DemoDisplay(bool headless, bool own) {
  if (headless) {
    description_ = "no display (headless: no window)";
    return;
  }
  // The condition also assigns `name_`: an empty result leaves it empty and falls through to Xvfb,
  // while `own` skips the lookup altogether.
  if (!own && !(name_ = users_display()).empty()) {
    description_ = "your display " + name_;
    return;
  }
  xvfb_ = std::make_unique<harness::Xvfb>();
  if (!xvfb_->Started())
    throw std::runtime_error("no X display answers and Xvfb cannot start (install it, or run with --no-window)");
  name_ = xvfb_->Display();
  description_ = "an X server of the demo's own (Xvfb " + name_ + ")";
}

WindowRecorder::WindowRecorder(std::string display, std::filesystem::path dir)
    : display_(std::move(display)), dir_(std::move(dir)) {
  if (display_.empty()) return;
  std::filesystem::create_directories(dir_);
  thread_ = std::jthread([this](const std::stop_token& stop) { Record(stop); });
}

std::vector<std::filesystem::path> WindowRecorder::Stop() {
  // Joining first makes `pictures_` complete and free to read. A second call, such as the
  // destructor's, finds nothing to join and returns the same list.
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  return pictures_;
}

void WindowRecorder::Record(const std::stop_token& stop) {
  // The mutex guards no data; the condition variable needs one to wait on.
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  while (!stop.stop_requested() && pictures_.size() < kMaxPictures) {
    for (const unsigned long window : harness::find_windows(display_, kUpdateWindowClass)) Capture(window);
    // The predicate is always false, so the wait ends on the timeout or at once on a stop request,
    // without sitting out the half second.
    wake.wait_for(lock, stop, kPictureInterval, [] { return false; });
  }
}

void WindowRecorder::Capture(unsigned long window) {
  char name[32];
  // The number comes from the pictures kept, so a dropped duplicate leaves no gap: with three
  // kept, the next try is `update_window_04.png` however often it is repeated.
  std::snprintf(name, sizeof name, "update_window_%02zu.png", pictures_.size() + 1);
  const std::filesystem::path picture = dir_ / name;
  if (harness::capture_window(display_, window, picture).first == 0) return;
  // A window that has not changed since the last picture (a stalled download) adds nothing.
  if (!pictures_.empty() && file_bytes(pictures_.back()) == file_bytes(picture)) {
    std::filesystem::remove(picture);
    return;
  }
  pictures_.push_back(picture);
}

}  // namespace demo

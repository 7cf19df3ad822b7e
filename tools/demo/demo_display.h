#pragma once
// Where the demo shows the launcher's window, and the pictures it keeps of it.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "x_server.h"

namespace demo {

class DemoDisplay {
 public:
  // No display when `headless`; else the user's display when it answers (unless `own`), else
  // an Xvfb of the demo's own. Throws std::runtime_error when a window is wanted and no X
  // server can be had.
  DemoDisplay(bool headless, bool own);

  const std::string& Name() const { return name_; }  // empty: headless
  const std::string& Description() const { return description_; }

 private:
  std::unique_ptr<harness::Xvfb> xvfb_;
  std::string name_;
  std::string description_;
};

// Captures the launcher's update window twice a second while it shows, into numbered PNGs of
// `dir` (at most kMaxPictures, each different from the one before), on a thread of its own until
// Stop.
class WindowRecorder {
 public:
  static constexpr size_t kMaxPictures = 24;

  WindowRecorder(std::string display, std::filesystem::path dir);
  ~WindowRecorder() { Stop(); }
  WindowRecorder(const WindowRecorder&) = delete;
  WindowRecorder& operator=(const WindowRecorder&) = delete;

  // Ends the recording; the pictures taken, oldest first.
  std::vector<std::filesystem::path> Stop();

 private:
  void Record(const std::stop_token& stop);
  void Capture(unsigned long window);

  std::string display_;
  std::filesystem::path dir_;
  std::vector<std::filesystem::path> pictures_;
  std::jthread thread_;
};

}  // namespace demo

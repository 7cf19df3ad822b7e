#pragma once
// X servers for the programs that show the launcher's windows: an Xvfb of one's own, and the
// start of a helper program (xdotool, ...) on a chosen display.
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/geometry.h"

struct _XDisplay;  // Xlib's Display, whose header stays in the .cpp

namespace harness {

// `own` and then the caller's environment without what `own` sets and without the entries that
// begin with one of `dropped` (such as "DISPLAY=").
std::vector<std::string> environment_with(const std::vector<std::string>& own,
                                          const std::vector<std::string_view>& dropped);

// Spawns `file` (found on the search path when it names no folder) with exactly `args` as its
// argument vector and exactly `env` as its environment; 0 when it cannot start.
pid_t spawn_with(const std::string& file, const std::vector<std::string>& args, const std::vector<std::string>& env,
                 posix_spawn_file_actions_t* actions = nullptr);

// Spawns a program found on the search path with exactly `args`, with the caller's environment
// minus its display plus `extra_env`; 0 when it cannot start.
pid_t spawn_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                    posix_spawn_file_actions_t* actions = nullptr);

// Runs a program to its end; what it wrote to standard output.
std::string run_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env);

struct XvfbOptions {
  std::string number{};  // the display number (it must be free); empty: one the server picks
  std::string screen = "1024x768x24";  // the screen's width x height x depth
  std::vector<std::string> extra_args{};  // such as {"-extension", "RANDR"}: a server without RandR
};

// An X server of one's own, on a display number it picks itself (-displayfd writes it once the
// server accepts clients, so nothing has to poll for it); stopped at the end.
class Xvfb {
 public:
  explicit Xvfb(const std::string& number = {}) : Xvfb(XvfbOptions{.number = number}) {}
  explicit Xvfb(const XvfbOptions& options);
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Started() const { return pid_ != 0 && !number_.empty(); }
  std::string Display() const { return ":" + number_; }
  // Defines the monitors (RandR 1.5) that show the screen, the first the primary one; false
  // when the server cannot. The server keeps a monitor only while the client that defined it
  // stays connected: this object keeps its connection until Stop. The server's own monitor of
  // its output stays listed after these.
  bool SetMonitors(const std::vector<ui::Rect>& monitors);
  // Ends the server (the monitors' connection first, while the server still answers).
  void Stop();

 private:
  pid_t pid_ = 0;
  std::string number_;
  _XDisplay* monitors_connection_ = nullptr;
};

// True once a client can open `display`.
bool display_answers(const std::string& display);

// A display number no X server holds, far above those servers pick for themselves (-displayfd
// takes the lowest free one): a server started elsewhere meanwhile does not take it.
std::string unused_display_number();

}  // namespace harness

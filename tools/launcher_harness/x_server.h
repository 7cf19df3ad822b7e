#pragma once
// X servers for the programs that show the launcher's windows: an Xvfb of one's own, and the
// start of a helper program (xdotool, ...) on a chosen display.
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace harness {

// Spawns a program found on the search path with exactly `args`, with the caller's environment
// minus its display plus `extra_env`; 0 when it cannot start.
pid_t spawn_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                    posix_spawn_file_actions_t* actions = nullptr);

// Runs a program to its end; what it wrote to standard output.
std::string run_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env);

// An X server of one's own, on a display number it picks itself (-displayfd writes it once the
// server accepts clients, so nothing has to poll for it); stopped at the end.
class Xvfb {
 public:
  // On the display number `number` when one is given (it must be free), else on one it picks.
  explicit Xvfb(const std::string& number = {});
  ~Xvfb() { Stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Started() const { return pid_ != 0 && !number_.empty(); }
  std::string Display() const { return ":" + number_; }
  void Stop();

 private:
  pid_t pid_ = 0;
  std::string number_;
};

// True once a client can open `display`.
bool display_answers(const std::string& display);

}  // namespace harness

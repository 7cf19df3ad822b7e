/*
 * Starts child programs with a controlled environment and runs private Xvfb servers on top of
 * that. spawn_program builds the environment with environment_with and starts the child through
 * spawn_with; run_program and the Xvfb constructor add a pipe to read what the child writes. A pid
 * of 0 means "not started" throughout, and whoever receives another pid has to wait for it. An
 * Xvfb object owns its server process and, once SetMonitors is called, one X connection that must
 * be closed before the server ends.
 */
#include "x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

// Xlib last: its macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

extern char** environ;

namespace harness {
namespace {

// The server speaks RandR 1.5, which has monitors.
bool has_monitors(::Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // Packs the version into one number: 1.5 becomes 105 and passes, 1.4 becomes 104 and does not.
  return XRRQueryExtension(display, &event_base, &error_base) && XRRQueryVersion(display, &major, &minor) &&
         major * 100 + minor >= 105;
}

}  // namespace

std::vector<std::string> environment_with(const std::vector<std::string>& own,
                                          const std::vector<std::string_view>& dropped) {
  std::vector<std::string> env(own);
  for (char** e = environ; *e != nullptr; ++e) {
    // The name keeps its "=", so an own "PATH=..." replaces PATH but leaves a variable such as
    // PATH_X alone.
    const std::string_view entry(*e), name = entry.substr(0, entry.find('=') + 1);
    const auto named = [&](std::string_view prefix) { return entry.starts_with(prefix); };
    const auto set = [&](const std::string& mine) { return mine.starts_with(name); };
    if (std::ranges::none_of(dropped, named) && std::ranges::none_of(own, set)) env.emplace_back(entry);
  }
  return env;
}

pid_t spawn_with(const std::string& file, const std::vector<std::string>& args, const std::vector<std::string>& env,
                 posix_spawn_file_actions_t* actions) {
  // posix_spawn takes non-const vectors of C strings; it writes to none of them.
  const auto c_strings = [](const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    // posix_spawn finds the end of both vectors by this null pointer.
    pointers.push_back(nullptr);
    return pointers;
  };
  pid_t pid = 0;
  // The temporary pointer vectors live until the call returns, and they point into args and env,
  // which outlive it. posix_spawnp returns an error number rather than setting errno, so 0 is its
  // success.
  return posix_spawnp(&pid, file.c_str(), actions, nullptr, c_strings(args).data(), c_strings(env).data()) == 0 ? pid
                                                                                                               : 0;
}

pid_t spawn_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
                    posix_spawn_file_actions_t* actions) {
  // DISPLAY is dropped only from the inherited entries; one given in extra_env still reaches the
  // program. An empty args makes at() throw.
  return spawn_with(args.at(0), args, environment_with(extra_env, {"DISPLAY="}), actions);
}

std::string run_program(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the dup2 below gives it a copy of the
  // write end without that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  const pid_t pid = spawn_program(args, extra_env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buffer[256];
  // Reads to the end before waiting, since a child blocked on a full pipe would never exit. The
  // end comes once every holder of the write end has closed it, which is why the parent closes its
  // own first.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  // The exit status is dropped: a failed start and a program that printed nothing both give an
  // empty string.
  if (pid != 0) ::waitpid(pid, nullptr, 0);
  return out;
}

Xvfb::Xvfb(const XvfbOptions& options) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 3 matches the "-displayfd 3" argument below.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", options.screen, "-nolisten", "tcp"};
  args.insert(args.end(), options.extra_args.begin(), options.extra_args.end());
  // An explicit number goes right after the program name: "500" gives Xvfb :500 -displayfd 3 and
  // so on.
  if (!options.number.empty()) args.insert(args.begin() + 1, ":" + options.number);
  pid_ = spawn_program(args, {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // Blocks until the server has written its number and a newline. A server that exits early closes
  // the pipe, so number_ stays empty and Started() is false, while pid_ remains set for Stop to
  // reap.
  char c = 0;
  while (pid_ != 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number_ += c;
  ::close(fds[0]);
}

bool Xvfb::SetMonitors(const std::vector<ui::Rect>& monitors) {
  // Opened once and reused by later calls, since closing it would take the monitors away.
  if (monitors_connection_ == nullptr) monitors_connection_ = XOpenDisplay(Display().c_str());
  if (monitors_connection_ == nullptr || !has_monitors(monitors_connection_)) return false;
  for (size_t i = 0; i < monitors.size(); ++i) {
    XRRMonitorInfo* info = XRRAllocateMonitor(monitors_connection_, 0);
    const std::string name = "test-monitor-" + std::to_string(i);
    info->name = XInternAtom(monitors_connection_, name.c_str(), False);
    info->primary = i == 0 ? True : False;
    info->x = monitors[i].left;
    info->y = monitors[i].top;
    info->width = monitors[i].Width();
    info->height = monitors[i].Height();
    XRRSetMonitor(monitors_connection_, DefaultRootWindow(monitors_connection_), info);
    XFree(info);
  }
  // Waits until the server has handled the requests, so that other clients see the monitors when
  // this returns.
  XSync(monitors_connection_, False);
  return true;
}

void Xvfb::Stop() {
  // Both members are reset on the way, so a second Stop, such as the destructor's after an
  // explicit one, does nothing.
  if (monitors_connection_ != nullptr) XCloseDisplay(std::exchange(monitors_connection_, nullptr));
  if (pid_ == 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

std::string unused_display_number() {
  // Takes the first number from 500 up that has neither file: if 500 has a socket and 501 has
  // nothing, the result is "501".
  for (int number = 500;; ++number) {
    const std::string text = std::to_string(number);
    // A server holds its number through its lock file and its socket.
    if (::access(("/tmp/.X" + text + "-lock").c_str(), F_OK) != 0 &&
        ::access(("/tmp/.X11-unix/X" + text).c_str(), F_OK) != 0)
      return text;
  }
}

bool display_answers(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XCloseDisplay(connection);
  return true;
}

}  // namespace harness

/*
 * Starts a program with posix_spawn, its standard streams on three pipes, and drives it through
 * the ends this process keeps. ReadSome does the polling and reading; ReadUntil and Finish loop
 * over it, so what either reads gathers in the same out and err strings. Finish closes the input
 * and reaps the child, so it is the last call to make; without it the destructor kills and reaps.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace test_support {

// One end of a pipe, closed with its owner.
class ChildProcess::Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Forgetting the number keeps a later Close from hitting a reused descriptor, and poll skips
    // the negative value.
    fd_ = -1;
  }

 private:
  int fd_;
};

struct ChildProcess::Pipe {
  Pipe() {
    int fds[2];
    // Close-on-exec leaves the child only its three dup2 copies; an inherited write end of its own
    // input would keep that input from ever ending.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    read_end = std::make_unique<Fd>(fds[0]);
    write_end = std::make_unique<Fd>(fds[1]);
  }
  std::unique_ptr<Fd> read_end;
  std::unique_ptr<Fd> write_end;
};

namespace {

// Appends what one readable output holds; closes it at its end.
template <typename Fd>
void drain(const pollfd& polled, Fd& fd, std::string& to) {
  if (polled.fd < 0 || polled.revents == 0) return;
  char buffer[4096];
  const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
  if (n <= 0)
    fd.Close();
  else
    to.append(buffer, static_cast<size_t>(n));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, std::vector<std::string> args)
    : in_(std::make_unique<Pipe>()), out_(std::make_unique<Pipe>()), err_(std::make_unique<Pipe>()) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_->read_end->get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_->write_end->get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_->write_end->get(), STDERR_FILENO);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("posix_spawn " + program);
  // While this process held a write end of the outputs, they would never reach their end and
  // Finish would not return.
  in_->read_end->Close();
  out_->write_end->Close();
  err_->write_end->Close();
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

int ChildProcess::Finish(std::string_view input) {
  // Input goes from a second thread because a child blocked on a full output pipe stops reading
  // its input.
  std::jthread writer([&] {
    for (size_t done = 0; done < input.size();) {
      const ssize_t n = ::write(in_->write_end->get(), input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    in_->write_end->Close();
  });
  while (ReadSome(-1)) {
  }
  // pid_ becomes 0 with the reaping, so the destructor cannot signal a process that has since
  // taken the number.
  int status = 0;
  ::waitpid(std::exchange(pid_, 0), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::ReadUntil(std::string_view text) {
  while (out.find(text) == std::string::npos)
    if (!ReadSome(60000)) return false;  // a guard against a hang, not a speed limit
  return true;
}

// Waits for either output, appends what came; false once both have ended or on a timeout.
bool ChildProcess::ReadSome(int timeout_ms) {
  pollfd fds[] = {{out_->read_end->get(), POLLIN, 0}, {err_->read_end->get(), POLLIN, 0}};
  // With both outputs closed, poll would have nothing to wake it and an unlimited wait would hang.
  if (fds[0].fd < 0 && fds[1].fd < 0) return false;
  if (::poll(fds, 2, timeout_ms) <= 0) return false;
  drain(fds[0], *out_->read_end, out);
  drain(fds[1], *err_->read_end, err);
  return true;
}

}  // namespace test_support

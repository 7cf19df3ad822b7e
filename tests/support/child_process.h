#pragma once
// A program run as a child process with its standard streams on pipes, as a person runs it
// from a shell (argument vector, no shell; this process's environment): tests feed its input,
// read its outputs as they come or to their end, and take its exit status. A child still
// running when the object ends is killed and reaped.
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class ChildProcess {
 public:
  // Starts `program` with `args` (the program's path becomes argv[0]); throws when it cannot.
  ChildProcess(const std::string& program, std::vector<std::string> args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Feeds `input` to standard input and closes it, reads both outputs to their end and
  // returns the exit status (-1 when a signal ended the child).
  int Finish(std::string_view input = {});

  // Reads until standard output holds `text` (false if it ended first).
  bool ReadUntil(std::string_view text);

  std::string out;
  std::string err;

 private:
  class Fd;
  struct Pipe;

  bool ReadSome(int timeout_ms);

  std::unique_ptr<Pipe> in_;
  std::unique_ptr<Pipe> out_;
  std::unique_ptr<Pipe> err_;
  pid_t pid_ = 0;
};

}  // namespace test_support

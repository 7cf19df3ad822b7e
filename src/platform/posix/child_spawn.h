#pragma once
// Starting child programs, shared by this backend's process calls: posix_spawn (never a
// shell), with the signals the child expects (no mask, default handlers), no descriptors
// beyond the standard three, and a session of its own so that it outlives this process.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ChildSpawn {
  std::string program;            // a path, or a bare name when search_path is set
  bool search_path = false;       // look `program` up along PATH as execvp does
  std::vector<std::string> args;  // the whole argument vector, args[0] included; not empty
  std::string working_dir;        // empty: this process's own
  int output_fd = -1;             // when set, the child's standard output and error
};

// The child's id, or nullopt with errno set when it could not be started.
std::optional<pid_t> spawn_child(const ChildSpawn& spawn);

// Collects the child's exit on a detached thread, so it never lingers as a zombie; the
// system's init takes it over if this process ends first.
void reap_when_done(pid_t pid);

}  // namespace platform

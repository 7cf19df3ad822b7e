/*
 * Starts a child program through posix_spawn and collects its exit later. spawn_child builds the
 * argument vector, lets prepare fill the file actions and attributes that SpawnSetup owns, and
 * turns the result into an id or nullopt with errno. It does not wait for the child, so the id has
 * to go to reap_when_done or to another waitpid.
 */
#include "platform/posix/child_spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {
namespace {

struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

void prepare(SpawnSetup& setup, const ChildSpawn& spawn) {
  if (!spawn.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, spawn.working_dir.c_str());
  if (spawn.output_fd >= 0) {
    posix_spawn_file_actions_adddup2(&setup.actions, spawn.output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, spawn.output_fd, STDERR_FILENO);
  }
  // Has to come after the dup2 actions, since actions run in the order added: with output_fd 7,
  // closing from 3 first would leave nothing to duplicate.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  // The mask and the default set take effect only through their flags.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

std::optional<pid_t> spawn_child(const ChildSpawn& spawn) {
  if (spawn.args.empty()) {
    errno = EINVAL;
    return std::nullopt;
  }
  std::vector<std::string> args = spawn.args;
  std::vector<char*> argv;
  // The pointers lead into `args`, so that copy must stay unchanged until the spawn call returns.
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  prepare(setup, spawn);
  pid_t pid = 0;
  const int rc = spawn.search_path
                     ? posix_spawnp(&pid, spawn.program.c_str(), &setup.actions, &setup.attr, argv.data(), environ)
                     : posix_spawn(&pid, spawn.program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  if (rc != 0) {
    // posix_spawn returns its error number instead of setting errno.
    errno = rc;
    return std::nullopt;
  }
  return pid;
}

void reap_when_done(pid_t pid) {
  std::thread([pid] {
    // Only an interrupted wait is repeated; another error, such as ECHILD when the child was
    // already collected, ends the thread.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace platform

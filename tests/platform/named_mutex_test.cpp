#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace {

using platform::NamedMutexResult;

// A second process that takes the name, reports what it got and then holds it until killed.
pid_t holder(const std::wstring& name, NamedMutexResult& got) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const char result = static_cast<char>(platform::create_named_mutex(name));
    [[maybe_unused]] ssize_t n = write(fds[1], &result, 1);
    pause();
    _exit(0);
  }
  char result = 0;
  [[maybe_unused]] ssize_t n = read(fds[0], &result, 1);
  close(fds[0]);
  close(fds[1]);
  got = static_cast<NamedMutexResult>(result);
  return pid;
}

TEST(NamedMutex, HeldByALiveProcessAndReleasedByItsDeath) {
  test_support::TempDir runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const std::wstring name = L"{6EB5A626-9339-4577-8B61-78735E23A9F4}";

  NamedMutexResult got = NamedMutexResult::Failed;
  const pid_t pid = holder(name, got);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(got, NamedMutexResult::Created);
  EXPECT_EQ(platform::create_named_mutex(name), NamedMutexResult::AlreadyExists);

  // A holder killed outright leaves its lock file behind; that must not block.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(platform::create_named_mutex(name), NamedMutexResult::Created);
  EXPECT_EQ(platform::create_named_mutex(name), NamedMutexResult::AlreadyExists);
  EXPECT_EQ(platform::create_named_mutex(L"a/b"), NamedMutexResult::Failed);
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

// The POSIX thread id is the kernel's, as other tools show it, and follows a fork.
#include "platform/thread_id.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

TEST(ThreadId, IsTheKernelIdOfTheCallingThread) {
  EXPECT_EQ(platform::current_thread_id(), static_cast<long>(gettid()));
  long other = 0;
  long other_kernel = 0;
  // join comes before the comparison, so both locals are written by then and need no lock.
  std::thread([&] {
    other = platform::current_thread_id();
    other_kernel = static_cast<long>(gettid());
  }).join();
  EXPECT_EQ(other, other_kernel);
  EXPECT_NE(other, platform::current_thread_id());
}

TEST(ThreadId, AForkedChildDoesNotKeepItsParentsId) {
  // Asking before the fork gives a cached id the chance to exist, which the child would then
  // inherit.
  ASSERT_EQ(platform::current_thread_id(), static_cast<long>(gettid()));
  const pid_t child = fork();
  // On Linux the child's one thread has the process id as its thread id. _exit skips the parent's
  // exit handlers.
  if (child == 0) _exit(platform::current_thread_id() == static_cast<long>(getpid()) ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

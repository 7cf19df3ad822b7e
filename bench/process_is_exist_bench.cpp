// process_helper::process_is_exist against `pgrep -x` in the same run, with a crowd of extra
// processes running. Both look for a name nobody has, so both walk every process.
// Usage: process_is_exist_bench [extra processes, default 500] [rounds, default 200]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/process.h"
#include "tq_common/process/process_helper.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each call pays for starting pgrep and waiting for it to exit, so the timing covers a whole
// process run. Returns -1 if it could not start, otherwise its exit code, which is 1 when no
// process matches.
int run_pgrep(const char* name) {
  char* argv[] = {const_cast<char*>("pgrep"), const_cast<char*>("-x"), const_cast<char*>(name), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "pgrep", nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WEXITSTATUS(status);
}

// The mean over one unbroken span, loop included: 200 rounds in 10 ms give 50 us.
template <typename F>
double micros_per_call(int rounds, F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int extra = argc > 1 ? std::atoi(argv[1]) : 500;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
  std::vector<platform::ProcessId> crowd;
  // A process that fails to start is skipped, and the sleepers end by themselves after 300 s.
  for (int i = 0; i < extra; ++i)
    if (auto pid = platform::start_process(L"/bin/sleep", {L"sleep", L"300"}, L"")) crowd.push_back(*pid);
  // Taken while the crowd is alive and outside both timed spans.
  const auto snapshot = platform::process_snapshot();

  bool found = false;
  // The |= keeps a hit from any round.
  const double ours = micros_per_call(rounds, [&] { found |= process_helper::process_is_exist(L"nosuchclient.exe"); });
  int pgrep_status = 0;
  const double theirs = micros_per_call(rounds, [&] { pgrep_status = run_pgrep("nosuchclient"); });
  // Only now, since both measurements need the same crowd.
  for (auto pid : crowd) platform::terminate_process(pid);

  std::printf("processes running        %zu\n", snapshot ? snapshot->size() : 0);
  std::printf("process_is_exist         %.0f us per call (found: %s)\n", ours, found ? "yes" : "no");
  std::printf("pgrep -x                 %.0f us per run (exit %d)\n", theirs, pgrep_status);
  // Above 1 means process_is_exist was faster: 5000 us against 500 us prints 10.00.
  std::printf("ratio                    %.2f (pgrep time / ours)\n", theirs / ours);
  return found ? 1 : 0;
}

// The file digests against the coreutils tools on the same file in one run: file_md5 against
// md5sum, and file_digests (MD5 and SHA-256 from one read) against the slower of md5sum and
// sha256sum alone. Usage: file_digest_bench [size in MiB, default 1024] [directory, default
// the temp dir]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_row.h"
#include "random_file.h"
#include "timed_run.h"
#include "platform/file_system.h"
#include "tq_common/file_helper.h"

namespace {

// Runs `tool` (md5sum, sha256sum) on the file; the digest it prints.
std::string run_tool(const char* tool, const std::string& path) {
  // The tool's standard output goes into a pipe that this process reads to its end. If the pipe or
  // the spawn fails, the result is an empty string, which no real digest equals.
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char* argv[] = {const_cast<char*>(tool), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, tool, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end: while it stays open, the loop below would never see
  // end of file, even after the tool has exited.
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  // The wait follows the reading, so the tool cannot block on a full pipe while this process waits
  // for it; without a successful spawn there is no child to wait for.
  if (rc == 0) waitpid(pid, nullptr, 0);
  // Both tools print the digest, then a space and the path, so one cut serves the 32 digits of MD5
  // and the 64 of SHA-256.
  return out.substr(0, out.find(' '));
}


std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  const auto path = dir / "file_digest_bench.bin";
  write_random_file(path, mib << 20);

  std::wstring md5;
  std::optional<FileDigests> both;
  std::string md5sum;
  std::string sha256sum;
  // Alternating runs, so all see the same page-cache state.
  std::vector<double> md5_s, both_s, md5sum_s, sha256sum_s;
  const std::wstring wide = platform::wide_path(path);
  for (int round = 0; round < 5; ++round) {
    md5_s.push_back(timed_call([&] { md5 = file_md5(wide); }));
    both_s.push_back(timed_call([&] { both = file_digests(wide); }));
    md5sum_s.push_back(timed_call([&] { md5sum = run_tool("md5sum", path.string()); }));
    sha256sum_s.push_back(timed_call([&] { sha256sum = run_tool("sha256sum", path.string()); }));
  }
  std::filesystem::remove(path);

  // The MD5 texts are compared in upper case, the SHA-256 in the lower case sha256sum prints.
  // `both` is tested before it is dereferenced, and only the last round's digests are compared.
  const bool same = std::string(md5.begin(), md5.end()) == upper(md5sum) && both && both->md5 == md5 &&
                    both->sha256 == sha256sum;
  const double ours = median(md5_s);
  const double peer = median(md5sum_s);
  const double slower_s = std::max(peer, median(sha256sum_s));
  const auto rate = [&](double s) { return static_cast<double>(mib) / s; };
  std::printf("file size              %zu MiB\n", mib);
  std::printf("file_md5               %.0f MiB/s\n", rate(ours));
  std::printf("md5sum                 %.0f MiB/s\n", rate(peer));
  // Seconds are divided the other way round to give a ratio of speeds: 1.8 s for md5sum against
  // 2.0 s for file_md5 is 0.90.
  std::printf("ratio                  %.2f (target >= 0.90)\n", peer / ours);
  std::printf("file_digests (both)    %.0f MiB/s\n", rate(median(both_s)));
  std::printf("sha256sum              %.0f MiB/s\n", rate(median(sha256sum_s)));
  std::printf("time ratio             %.2f of the slower tool alone (target <= 1.00)\n", median(both_s) / slower_s);
  print_row("file_md5 vs md5sum", rate(ours), rate(peer), "MiB/s", "ratio>=0.9");
  std::printf("digests agree          %s\n", same ? "yes" : "NO");
  // The exit status reflects the digests alone; a missed speed target still exits with 0.
  return same ? 0 : 1;
}

// file_md5 against md5sum on the same file in one run: the throughput of each and their
// ratio. Usage: file_md5_bench [size in MiB, default 1024] [directory, default the temp dir]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tq_common/file_helper.h"

namespace {

using Clock = std::chrono::steady_clock;

void write_random_file(const std::filesystem::path& path, size_t mib) {
  std::ofstream out(path, std::ios::binary);
  // The fixed seed makes the file's content the same in every run of a given size.
  std::mt19937_64 rng(1848);
  // 1 << 17 is 131072 words of 8 bytes, 1048576 bytes in all. The block is refilled for each MiB,
  // so the file does not repeat one block.
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  for (size_t i = 0; i < mib; ++i) {
    for (auto& word : block) word = rng();
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
  }
}

std::string run_md5sum(const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without this close the parent would itself keep the pipe open for writing, and the read loop
  // would never end.
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (rc == 0) waitpid(pid, nullptr, 0);
  // An MD5 digest is 32 hex digits, so this drops the path md5sum prints after it. If nothing was
  // read, the result is empty and the comparison in main fails.
  return out.substr(0, 32);
}

template <typename F>
double seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  const std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  const auto path = dir / "file_md5_bench.bin";
  write_random_file(path, mib);

  std::wstring ours;
  std::string theirs;
  // Alternating runs, best of three each, so both see the same page-cache state.
  double ours_s = 1e9;
  // The starting value only has to exceed any real time, so that the first round replaces it.
  // Taking the minimum discards rounds slowed by other load.
  double theirs_s = 1e9;
  for (int round = 0; round < 3; ++round) {
    ours_s = std::min(ours_s, seconds([&] { ours = file_md5(platform::wide_path(path)); }));
    // The time for md5sum includes starting the process and reading its output, which weighs more
    // the smaller the file is.
    theirs_s = std::min(theirs_s, seconds([&] { theirs = run_md5sum(path.string()); }));
  }
  std::filesystem::remove(path);

  // Hex digits are ASCII, so narrowing the wide string character by character loses nothing;
  // md5sum's lower case is raised to match file_md5.
  const bool same = std::string(ours.begin(), ours.end()) == upper(theirs);
  std::printf("file size         %zu MiB\n", mib);
  std::printf("file_md5          %.0f MiB/s\n", static_cast<double>(mib) / ours_s);
  std::printf("md5sum            %.0f MiB/s\n", static_cast<double>(mib) / theirs_s);
  std::printf("ratio             %.2f (target >= 0.90)\n", theirs_s / ours_s);
  std::printf("digests agree     %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}

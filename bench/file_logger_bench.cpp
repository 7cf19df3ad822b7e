// FileLogger's lines per second, plain and enciphered, from 1 and 4 threads, against a bare
// fprintf + fflush of the very bytes the logger wrote, in the same run.
// Usage: file_logger_bench [lines per thread, default 50000] [directory, default the temp dir]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "tq_common/log/file_logger.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

template <typename F>
double seconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns only when every thread has finished: the jthreads join as the vector is destroyed. That
// lets `seconds` time the whole work, and keeps what the callers' lambdas capture by reference
// alive long enough.
void run_threads(int threads, const std::function<void(int)>& body) {
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(body, t);
}

// The logger as the launcher uses it: a typical progress line through log_write.
double logger_run(const fs::path& prefix, bool cipher, int threads, int lines) {
  // The logger is set up before the clock starts and destroyed after it stops, so neither is
  // timed; it is gone by the time main reads its file.
  FileLogger logger(L"vxlauncher", platform::wide_path(prefix), platform::wide_path(prefix.parent_path() / "x.exe"));
  logger.SetLevel(log_level::kAll);
  if (cipher) logger.EnableCipher();
  return seconds([&] {
    run_threads(threads, [&](int t) {
      for (int i = 0; i < lines; ++i)
        log_write(&logger, log_level::kInfo, "src\\launcher_core\\launcher_core.cpp", "LauncherCoreWrapper::StartUpdate",
                  412, "download %s [%d/%d] from thread %d", "bin\\arcadeloungecore.exe", i, lines, t);
    });
  });
}

// The same bytes, line by line, through fprintf and fflush on one shared stream.
double baseline_run(const std::vector<std::string>& lines, const fs::path& path, int threads) {
  std::unique_ptr<FILE, decltype(&std::fclose)> out(std::fopen(path.c_str(), "a"), &std::fclose);
  if (!out) return 0;
  const size_t share = lines.size() / static_cast<size_t>(threads);
  return seconds([&] {
    run_threads(threads, [&](int t) {
      const size_t from = share * static_cast<size_t>(t);
      for (size_t i = from; i < from + share; ++i) {
        // The newline that read_lines stripped is put back here. Stdio locks the stream for each
        // call, so threads cannot mix bytes within a line.
        std::fprintf(out.get(), "%s\n", lines[i].c_str());
        std::fflush(out.get());
      }
    });
  });
}

std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Takes the first match in an unspecified directory order, so just one file may carry the prefix
// when this is called; an empty path means none does.
fs::path only_file_with_prefix(const fs::path& dir, const std::string& prefix) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(prefix)) return entry.path();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;
  const fs::path dir = fs::path(argc > 2 ? argv[2] : fs::temp_directory_path().string()) / "file_logger_bench";
  // Leftovers of an earlier run would match the prefixes below or be appended to. Only the
  // benchmark's own subfolder is cleared, not the directory given by the user.
  fs::remove_all(dir);
  fs::create_directories(dir);

  std::printf("%-12s %7s %14s %14s %7s %9s\n", "form", "threads", "logger line/s", "fprintf line/s", "ratio",
              "bytes/line");
  for (const bool cipher : {false, true}) {
    for (const int threads : {1, 4}) {
      const std::string name = std::string(cipher ? "enciphered" : "plain") + std::to_string(threads) + "_log";
      const double logger_s = logger_run(dir / name, cipher, threads, lines);
      // This has to come before baseline_run, whose file name starts with the same prefix
      // ("plain1_log" and "plain1_log_fprintf.txt").
      const fs::path written = only_file_with_prefix(dir, name);
      const std::vector<std::string> bytes = read_lines(written);
      const double baseline_s = baseline_run(bytes, dir / (name + "_fprintf.txt"), threads);
      const double total = static_cast<double>(lines) * threads;
      std::printf("%-12s %7d %14.0f %14.0f %7.2f %9zu\n", cipher ? "enciphered" : "plain", threads,
                  total / logger_s, static_cast<double>(bytes.size()) / baseline_s, baseline_s / logger_s,
                  bytes.empty() ? 0 : bytes.front().size() + 1);
      // With 50000 lines and 4 threads the file must hold 200000 lines. A different count is
      // reported in the output but leaves the exit status at 0.
      if (bytes.size() != static_cast<size_t>(total)) std::printf("  LINES LOST: %zu written\n", bytes.size());
    }
  }
  std::printf("ratio = logger lines/s / fprintf lines/s\n");
  fs::remove_all(dir);
  return 0;
}

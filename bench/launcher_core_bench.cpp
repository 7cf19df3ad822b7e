// The update list at full scale: parse, filter and size a list of many items against an
// installation that holds every file, with the time split between parsing and MD5, and the
// MD5 throughput of the size step against md5sum over the same files in the same run; then the
// installed-files check once more right after (what a digest cache would spare). Medians of three
// alternating runs; each first check starts without a cache (the config folder holds nothing but
// config.ini). Usage: launcher_core_bench [installed MiB, default 2048] [items, default 20000] [directory,
// default the temp dir]. One item in ten is listed with another MD5, so it stays to download.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_row.h"
#include "timed_run.h"
#include "launcher_core/drive_root.h"
#include "launcher_core/launcher_core.h"
#include "platform/file_system.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

class BenchEngine : public LauncherCoreWrapper {
 public:
  using LauncherCoreWrapper::InitSettings;
  using LauncherCoreWrapper::items_;
  using LauncherCoreWrapper::need_bytes_;
};


// Writes `count` files of `size` random bytes below `exe_dir` and returns the update list
// that names them, every tenth with an MD5 that does not match, and the full package.
std::string install_and_list(const fs::path& exe_dir, size_t count, size_t size, std::vector<std::string>& paths) {
  std::mt19937_64 rng(1848);
  std::vector<std::uint64_t> words((size + 7) / 8);
  // The full package is listed as well: an existing installation then drops the package and
  // keeps the single files (without it, the filters would drop the single files instead).
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList><ZipFiles><F><N>product.zip</N>"
                    "<M>0123456789ABCDEF0123456789ABCDEF</M><URL>https://cdn.example.invalid/product.zip</URL>"
                    "<L>1073741824</L></F></ZipFiles><Product>\n";
  for (size_t i = 0; i < count; ++i) {
    const std::string name = string_format("data\\d%03zu\\f%05zu.bin", i / 100, i);
    const fs::path path = exe_dir / string_format("data/d%03zu/f%05zu.bin", i / 100, i);
    fs::create_directories(path.parent_path());
    for (auto& word : words) word = rng();
    const char* bytes = reinterpret_cast<const char*>(words.data());
    std::ofstream(path, std::ios::binary).write(bytes, static_cast<std::streamsize>(size));
    char md5[33] = {};
    xmd5_hex(md5, bytes, i % 10 == 0 ? size - 1 : size);
    xml += string_format("<F><N>%s</N><M>%s</M><URL>https://cdn.example.invalid/1848/%s</URL><L>%zu</L></F>\n",
                         name.c_str(), md5, name.c_str(), size);
    paths.push_back(path.string());
  }
  return xml + "</Product></UpdateList>\n";
}

// md5sum over the files, a few hundred per process, its output discarded.
void run_md5sum(const std::vector<std::string>& paths) {
  constexpr size_t kBatch = 500;
  for (size_t at = 0; at < paths.size(); at += kBatch) {
    std::vector<char*> argv{const_cast<char*>("md5sum")};
    for (size_t i = at; i < std::min(paths.size(), at + kBatch); ++i)
      argv.push_back(const_cast<char*>(paths[i].c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "md5sum", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
  }
}

// Leaves nothing but config.ini in the installation's config folder, so no digest cache helps
// the next check.
void forget_checks(const fs::path& exe_dir) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(exe_dir / "config", error))
    if (entry.path().filename() != "config.ini") fs::remove_all(entry.path(), error);
}

struct Split {
  double parse = 0;
  double filter = 0;
  double size = 0;
  int result = 0;
  size_t left = 0;
};

// The steps of ParseUpdateList, timed one by one on a fresh attempt.
Split run_engine(BenchEngine& engine, const std::string& xml) {
  Split split;
  engine.ResetUpdate();
  split.parse = timed_call([&] {
    engine.FormatUpdateList(xml, "ZipFiles");
    engine.FormatUpdateList(xml, "Product");
  });
  split.filter = timed_call([&] {
    engine.RemoveStrayThirdPartyFiles();
    engine.FilterThirdPartyPackage();
    engine.FilterProductPackage();
  });
  split.size = timed_call([&] { split.result = engine.ComputeUpdateSize(); });
  split.left = engine.items_.size();
  return split;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2048;
  const size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20000;
  const fs::path base = argc > 3 ? argv[3] : fs::temp_directory_path();
  const fs::path dir = base / "launcher_core_bench";
  const size_t size = mib * 1024 * 1024 / count;
  fs::remove_all(dir);
  const fs::path exe_dir = dir / "L";
  // Stray TP files are looked for below the bench's own directory, never the real root.
  set_drive_root(platform::wide_path(dir));

  std::vector<std::string> paths;
  const std::string xml = install_and_list(exe_dir, count, size, paths);
  BenchEngine engine;
  const std::string settings =
      R"({"version":1848,"third_party_path":")" + (dir / "TP").string() + R"(","vxlauncer_exe":"launcher"})";
  if (!engine.InitSettings(settings, platform::wide_path(exe_dir))) return 1;

  // Alternating runs, so all see the same page-cache state.
  std::vector<double> parse, filter, first, second, md5sum;
  Split split;
  for (int round = 0; round < 3; ++round) {
    forget_checks(exe_dir);
    split = run_engine(engine, xml);
    parse.push_back(split.parse);
    filter.push_back(split.filter);
    first.push_back(split.size);
    second.push_back(run_engine(engine, xml).size);
    md5sum.push_back(timed_call([&] { run_md5sum(paths); }));
  }
  fs::remove_all(dir);

  const double installed_mib = static_cast<double>(size * count) / (1024 * 1024);
  const double steps = median(parse) + median(filter) + median(first);
  std::printf("items             %zu of %zu bytes (%.0f MiB installed, list %.1f MiB)\n", count, size, installed_mib,
              static_cast<double>(xml.size()) / (1024 * 1024));
  std::printf("result            %d, %zu items left to download\n", split.result, split.left);
  std::printf("parse             %.1f ms\n", 1000 * median(parse));
  std::printf("filters           %.1f ms\n", 1000 * median(filter));
  std::printf("size (MD5)        %.1f ms, right after %.1f ms\n", 1000 * median(first), 1000 * median(second));
  std::printf("split             parse %.1f %%, filters %.1f %%, MD5 %.1f %%\n", 100 * median(parse) / steps,
              100 * median(filter) / steps, 100 * median(first) / steps);
  std::printf("MD5 in the engine %.0f MiB/s\n", installed_mib / median(first));
  std::printf("md5sum            %.0f MiB/s\n", installed_mib / median(md5sum));
  print_row("installed-files check, first", median(first), median(md5sum), "s", "ratio<=0.6");
  print_row("installed-files check, second", median(second), median(md5sum), "s", "ratio<=0.02");
  // Every tenth file stays to download.
  return split.result == 3 && split.left == (count + 9) / 10 ? 0 : 1;
}

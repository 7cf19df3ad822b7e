// ZipExtractor::ExtractAll against unzip of the same archive in one run: a package like a
// release's product.zip (a few dozen files of data that deflates to about half), unpacked into
// an empty folder each time; medians of five alternating runs.
// Usage: zip_extract_bench [unpacked size in MiB, default 300]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_row.h"
#include "launcher_core/zip_extractor.h"
#include "make_release/release_folder.h"
#include "make_release/zip_packer.h"
#include "platform/file_system.h"
#include "random_file.h"
#include "support/temp_dir.h"
#include "timed_run.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 300;
  constexpr unsigned kFiles = 40;
  test_support::TempDir dir;
  for (unsigned i = 0; i < kFiles; ++i) {
    const fs::path file = dir.path() / "package" / ("data" + std::to_string(i / 10)) / ("part" + std::to_string(i) + ".pak");
    fs::create_directories(file.parent_path());
    write_random_file(file, (std::uint64_t{mib} << 20) / kFiles, i, kHalfCompressible);
  }
  const fs::path archive = dir.path() / "product.zip";
  release::pack_folder(release::scan_folder(dir.path() / "package"), archive);
  const fs::path target = dir.path() / "out";

  std::vector<double> ours;
  std::vector<double> theirs;
  bool extracted = true;
  for (int round = 0; round < 5; ++round) {
    fs::remove_all(target);
    fs::create_directories(target);
    ours.push_back(timed_call([&] {
      extracted = ZipExtractor::ExtractAll(platform::wide_path(archive), platform::wide_path(target)) && extracted;
    }));
    fs::remove_all(target);
    theirs.push_back(timed_run({"unzip", "-o", "-q", archive.string(), "-d", target.string()}));
  }
  const double ours_rate = static_cast<double>(mib) / median(ours);
  const double theirs_rate = static_cast<double>(mib) / median(theirs);
  std::printf("archive %.0f MiB packed, %zu MiB in %u files unpacked\n",
              static_cast<double>(fs::file_size(archive)) / (1 << 20), mib, kFiles);
  std::printf("ExtractAll %.0f MiB/s   unzip %.0f MiB/s   ratio %.2f (target >= 0.90)\n", ours_rate, theirs_rate,
              ours_rate / theirs_rate);
  print_row("zip extraction vs unzip", ours_rate, theirs_rate, "MiB/s", "ratio>=0.9");
  return extracted ? 0 : 1;
}

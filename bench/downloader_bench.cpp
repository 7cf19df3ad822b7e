// CurlDownloader::DownloadFile against `curl -o` of the same URL from the local service over
// loopback, HTTP and HTTPS, in one run (medians of three alternating runs); and the
// downloader's peak memory. The downloads run
// in a child program of their own (downloader_fetch), so the service's memory never counts
// as the downloader's.
// Usage: downloader_bench [size in MiB, default 1024]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_row.h"
#include "random_file.h"
#include "support/temp_dir.h"
#include "timed_run.h"
#include "update_server.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;

  test_support::TempDir dir;
  fs::create_directories(dir.path() / "release");
  write_random_file(dir.path() / "release" / "big.bin", mib << 20);
  update_server::UpdateServer server;
  std::string error;
  auto config = update_server::ServerConfig::Parse("{}", dir.path(), error);  // serves dir/release
  if (!config || !server.Start()) return 1;
  server.SetConfig(std::move(*config));
  const fs::path ca = dir.path() / "cacert.pem";
  server.Authority()->WriteCertificateFile(ca);
  const std::string target = (dir.path() / "big.out").string();
  const std::string size = std::to_string(mib << 20);

  std::printf("file size %zu MiB over loopback, median of 3\n", mib);
  for (const std::string& base : {server.HttpBase(), server.HttpsBase()}) {
    const std::string url = base + "big.bin";
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < 3; ++round) {
      fs::remove(target);
      ours.push_back(timed_run({DOWNLOADER_FETCH, url, target, size, ca.string()}));
      fs::remove(target);
      theirs.push_back(timed_run({"curl", "-s", "--fail", "-o", target, "--cacert", ca.string(), url}));
    }
    const bool https = base.starts_with("https");
    const double ours_rate = static_cast<double>(mib) / median(ours);
    const double theirs_rate = static_cast<double>(mib) / median(theirs);
    std::printf("%-5s DownloadFile %6.0f MiB/s   curl -o %6.0f MiB/s   ratio %.2f (target >= 0.90)\n",
                https ? "HTTPS" : "HTTP", ours_rate, theirs_rate, ours_rate / theirs_rate);
    print_row(https ? "download vs curl -o, HTTPS" : "download vs curl -o, HTTP", ours_rate, theirs_rate, "MiB/s",
              "ratio>=0.9");
  }
  std::printf("one more HTTPS download, alone:\n");
  fs::remove(target);
  timed_run({DOWNLOADER_FETCH, server.HttpsBase() + "big.bin", target, size, ca.string()});
  return 0;
}

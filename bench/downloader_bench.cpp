// CurlDownloader::DownloadFile against `curl -o` of the same URL from the local service over
// loopback, HTTP and HTTPS, in one run; and the downloader's peak memory. The downloads run
// in a child program of their own (downloader_fetch), so the service's memory never counts
// as the downloader's.
// Usage: downloader_bench [size in MiB, default 1024]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "timed_run.h"
#include "update_server.h"

namespace {

namespace fs = std::filesystem;

void write_random_file(const fs::path& path, size_t mib) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 rng(1848);
  std::vector<std::uint64_t> block(1 << 17);
  for (size_t i = 0; i < mib; ++i) {
    for (auto& word : block) word = rng();
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;

  test_support::TempDir dir;
  fs::create_directories(dir.path() / "release");
  write_random_file(dir.path() / "release" / "big.bin", mib);
  update_server::UpdateServer server;
  std::string error;
  auto config = update_server::ServerConfig::Parse("{}", dir.path(), error);  // serves dir/release
  if (!config || !server.Start()) return 1;
  server.SetConfig(std::move(*config));
  const fs::path ca = dir.path() / "cacert.pem";
  server.Authority()->WriteCertificateFile(ca);
  const std::string target = (dir.path() / "big.out").string();

  std::printf("file size %zu MiB over loopback, best of 3\n", mib);
  for (const std::string& base : {server.HttpBase(), server.HttpsBase()}) {
    const std::string url = base + "big.bin";
    double ours = 1e9;
    double theirs = 1e9;
    for (int round = 0; round < 3; ++round) {
      fs::remove(target);
      ours = std::min(ours, timed_run({DOWNLOADER_FETCH, url, target, ca.string()}));
      fs::remove(target);
      theirs = std::min(theirs, timed_run({"curl", "-s", "--fail", "-o", target, "--cacert", ca.string(), url}));
    }
    std::printf("%-5s DownloadFile %6.0f MiB/s   curl -o %6.0f MiB/s   ratio %.2f (target >= 0.90)\n",
                base.starts_with("https") ? "HTTPS" : "HTTP", static_cast<double>(mib) / ours,
                static_cast<double>(mib) / theirs, theirs / ours);
  }
  std::printf("one more HTTPS download, alone:\n");
  fs::remove(target);
  timed_run({DOWNLOADER_FETCH, server.HttpsBase() + "big.bin", target, ca.string()});
  return 0;
}

// The update worker against a shell pipeline doing the same work with curl, md5sum, cp and
// unzip, on the same release from the local service in one run; and the worker's peak memory.
// The worker runs in a program of its own (update_worker_run). The release: about 200 small
// files and one product.zip, about 1 GiB in all.
// Usage: update_worker_bench [size in MiB, default 1024]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "timed_run.h"
#include "tq_common/xmd5.h"
#include "update_server.h"

namespace {

namespace fs = std::filesystem;

std::string random_bytes(size_t size, std::mt19937_64& rng) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint64_t word = rng();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  return bytes;
}

std::string md5_of(const std::string& bytes) {
  XMD5 md5;
  md5.Add(bytes.data(), bytes.size());
  return digest_hex(md5.Finish());
}

struct Release {
  std::string list;    // the update list
  std::string script;  // the same work as a shell pipeline, into $1
};

// Writes the release files, then the list and the pipeline that fetch them from `base`.
Release make_release(const fs::path& dir, const std::string& base, size_t mib) {
  std::mt19937_64 rng(1848);
  const fs::path release = dir / "release";
  fs::create_directories(release / "payload");
  Release out{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList><Product>", "set -e\ncd \"$1\"\nmkdir -p update\n"};
  const size_t zip_mib = mib * 3 / 10;
  const size_t small = (mib - zip_mib) * 1024 * 1024 / 200;
  auto add = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(release / name, std::ios::binary) << bytes;
    const std::string md5 = md5_of(bytes);
    out.list += "<F><N>" + name + "</N><M>" + md5 + "</M><URL>" + base + name + "</URL><L>" +
                std::to_string(bytes.size()) + "</L></F>";
    out.script += "curl -s --fail -o update/" + name + " " + base + name + "\nmd5sum update/" + name + " >/dev/null\n";
    out.script += name.ends_with(".zip") ? "unzip -o -q update/" + name + " -d .\n" : "cp update/" + name + " " + name + "\n";
  };
  for (int i = 0; i < 200; ++i) add("file" + std::to_string(i) + ".dll", random_bytes(small, rng));
  for (int i = 0; i < 8; ++i)
    std::ofstream(release / "payload" / ("part" + std::to_string(i) + ".bin"), std::ios::binary)
        << random_bytes(zip_mib * 1024 * 1024 / 8, rng);
  timed_run({"sh", "-c", "cd '" + release.string() + "' && zip -q -0 -r product.zip payload"});
  std::ifstream zip(release / "product.zip", std::ios::binary);
  add("product.zip", std::string(std::istreambuf_iterator<char>(zip), {}));
  out.list += "</Product></UpdateList>";
  std::ofstream(release / "update.xml") << out.list;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  test_support::TempDir dir;
  update_server::UpdateServer server;
  std::string error;
  auto config = update_server::ServerConfig::Parse("{}", dir.path(), error);
  if (!config || !server.Start()) return 1;
  server.SetConfig(std::move(*config));
  const Release release = make_release(dir.path(), server.HttpBase(), mib);
  std::ofstream(dir.path() / "pipeline.sh") << release.script;

  double worker = 1e9;
  double pipeline = 1e9;
  for (int round = 0; round < 2; ++round) {
    for (const char* target : {"worker", "pipeline"}) fs::remove_all(dir.path() / target);
    fs::create_directories(dir.path() / "worker");
    fs::create_directories(dir.path() / "pipeline");
    worker = std::min(worker, timed_run({UPDATE_WORKER_RUN, server.HttpBase() + "update.xml", (dir.path() / "worker").string()}));
    pipeline = std::min(pipeline, timed_run({"sh", (dir.path() / "pipeline.sh").string(), (dir.path() / "pipeline").string()}));
  }
  std::printf("release %zu MiB: 200 files and product.zip, best of 2\n", mib);
  std::printf("worker %.2f s, curl+md5sum+cp+unzip %.2f s, ratio %.2f (target <= 1.10)\n", worker, pipeline,
              worker / pipeline);
  return worker > 0 && pipeline > 0 ? 0 : 1;
}

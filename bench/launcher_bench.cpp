// The launcher executable as users meet it, against plain tools doing the same, in one run:
// - a start without an update: the launcher until the core client starts, against one curl
//   request to the same local HTTPS service (median of five, after one warm-up start);
// - a full update of a release of about 1 GiB: the launcher (and its update copy) on the
//   headless backend until the core client starts, against the strongest plain pipeline, one
//   process per tool: one curl for every URL (one connection), one md5sum over every file, one
//   cp and one unzip per package (median of three, each in a fresh installation);
// - the launcher's peak memory during the update: the largest VmHWM of the launcher and its
//   update copy, read from /proc every 10 ms while they run.
// The release is the next build as a player meets it who removed the game but kept the TP
// component: product.zip (with the next launcher and the core client; an installation without
// product files takes the full package, the copy of the launcher unpacks it and the renewed
// launcher starts the core client) and 200 TP files (a TP folder that holds files takes single
// files, not third_party.zip), 30 % and 70 % of the size.
// Usage: launcher_bench [release size in MiB, default 1024] [update runs, default 3]
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_row.h"
#include "installation.h"
#include "make_release/release_builder.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "random_file.h"
#include "support/temp_dir.h"
#include "timed_run.h"
#include "update_server.h"
#include "vexa_launcher/launcher_constants.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned kTpFiles = 200;
constexpr unsigned kPayloadFiles = 8;

// The peak resident memory of a process in KiB (VmHWM); 0 once it has gone.
long peak_memory_of(std::uint32_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return 0;
}

// The largest VmHWM of the installation's launcher and update copy running now. Names are
// matched first, so one look at /proc does (a full RunningPrograms() per sample would take CPU
// from the launcher being measured).
long launchers_peak_memory(const harness::Installation& install) {
  const std::wstring prefix = platform::wide_path(install.Path()) + L"/";
  long peak = 0;
  for (const platform::ProcessEntry& entry :
       platform::process_snapshot().value_or(std::vector<platform::ProcessEntry>{})) {
    if (entry.exe_name != L"arcadeloungelauncher.exe" && entry.exe_name != L"__update__.exe") continue;
    if (platform::process_image_path(entry.pid).value_or(L"").starts_with(prefix))
      peak = std::max(peak, peak_memory_of(entry.pid));
  }
  return peak;
}

struct Launch {
  double seconds = -1;  // from the start to the core client's start; -1: it never started
  long peak_kib = 0;    // the launchers' largest VmHWM, when weighed
};

// Starts the installation's launcher, waits for the core client's start (or for every program
// of the installation to end without one) and then for every program to end.
Launch run_launcher(const harness::Installation& install, bool weigh) {
  const size_t starts_before = install.StartsOf("arcadelounge.exe").size();
  const auto start = Clock::now();
  const pid_t pid = install.Start();
  Launch launch;
  bool exited = pid == 0;
  // A core client just started may not show yet, neither as a program of the installation nor
  // by its start record: only a whole second with neither means that none started.
  std::optional<Clock::time_point> quiet_since;
  while (Clock::now() - start < std::chrono::minutes(10)) {
    if (install.StartsOf("arcadelounge.exe").size() > starts_before) {
      launch.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
    if (!exited) {
      exited = ::waitpid(pid, nullptr, WNOHANG) == pid;
    } else if (!install.RunningPrograms().empty()) {
      quiet_since.reset();
    } else if (!quiet_since) {
      quiet_since = Clock::now();
    } else if (Clock::now() - *quiet_since > std::chrono::seconds(1)) {
      break;  // everything ended, and no core client started
    }
    if (weigh) launch.peak_kib = std::max(launch.peak_kib, launchers_peak_memory(install));
    std::this_thread::sleep_for(std::chrono::milliseconds(weigh ? 10 : 1));
  }
  if (!exited) harness::Installation::WaitForExit(pid, std::chrono::minutes(1));
  for (int i = 0; i < 6000 && !install.RunningPrograms().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return launch;
}

// A fresh installation below `root` for the service, trusting its authority; with the core
// client when `with_core_client`.
harness::Installation lay_out(const fs::path& root, const update_server::UpdateServer& server, bool with_core_client) {
  harness::Installation install(root);
  if (!install.LayOut(LAUNCHER_EXE, WMIC_EXE, server.HttpsPort()) ||
      (with_core_client && !install.AddProgram(CORE_CLIENT_STUB, "arcadelounge.exe")) ||
      !server.Authority()->WriteCertificateFile(install.Path("cacert.pem"))) {
    std::fprintf(stderr, "cannot lay out an installation in %s\n", root.c_str());
    std::exit(1);
  }
  return install;
}

void serve(update_server::UpdateServer& server, const fs::path& dir, const std::string& json) {
  std::string error;
  auto config = update_server::ServerConfig::Parse(json, dir, error);  // serves dir/release
  if (!config) {
    std::fprintf(stderr, "service configuration: %s\n", error.c_str());
    std::exit(1);
  }
  server.SetConfig(std::move(*config));
}

// The start without an update, against one curl request of a small file from the same service;
// false when a start did not reach the core client.
bool start_row(update_server::UpdateServer& server, const fs::path& dir) {
  serve(server, dir, R"({"upgrade": {"body": {"retData": {"version": 1848, "metaXml": "", "isUpdate": 0}}}})");
  std::ofstream(dir / "release" / "ping.txt") << "pong\n";
  const harness::Installation install = lay_out(dir / "start", server, true);
  const std::string ca = install.Path("cacert.pem").string();
  const std::string url = server.HttpsBase() + "ping.txt";
  run_launcher(install, false);  // warm-up: page cache, log folder, branding
  std::vector<double> ours;
  std::vector<double> theirs;
  bool started = true;
  for (int round = 0; round < 5; ++round) {
    ours.push_back(run_launcher(install, false).seconds);
    started = started && ours.back() > 0;
    theirs.push_back(timed_run({"curl", "-s", "--fail", "-o", "/dev/null", "--cacert", ca, url}));
  }
  std::printf("start, no update    launcher %.1f ms   one curl HTTPS request %.1f ms\n", 1000 * median(ours),
              1000 * median(theirs));
  print_row("start to core client (no update) vs one curl HTTPS request", median(ours), median(theirs), "s",
            "ratio<=3");
  if (!started) std::printf("a start did not reach the core client\n");
  return started;
}

struct Release {
  std::vector<release::ReleaseItem> items;
  std::uint64_t payload_bytes = 0;  // of each file in product.zip
};

// The release below dir/release/files, its list signed with the key the build pins. The
// product's files are listed one by one as well (hard links to the packed ones), as a release
// lists them for installations that have them.
Release make_release(const fs::path& dir, const std::string& base_url, size_t mib) {
  const std::uint64_t zip_bytes = (std::uint64_t{mib} << 20) * 3 / 10;
  const std::uint64_t tp_bytes = ((std::uint64_t{mib} << 20) - zip_bytes) / kTpFiles;
  const fs::path staging = dir / "staging";
  const fs::path served = dir / "release" / "files";
  Release made{{}, zip_bytes / kPayloadFiles};
  fs::create_directories(staging / "product" / "payload");
  fs::copy_file(CORE_CLIENT_STUB, staging / "product" / "arcadelounge.exe");
  fs::copy_file(NEXT_LAUNCHER_EXE, staging / "product" / "arcadeloungelauncher.exe");
  for (unsigned i = 0; i < kPayloadFiles; ++i)
    write_random_file(staging / "product" / "payload" / ("part" + std::to_string(i) + ".pak"), made.payload_bytes,
                      i, kHalfCompressible);
  fs::create_directories(staging / "third_party");
  std::ofstream(staging / "third_party" / "readme.txt") << "the TP component\n";
  fs::create_directories(served / "cef");
  fs::copy(staging / "product", served, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  for (unsigned i = 0; i < kTpFiles; ++i)
    write_random_file(served / "cef" / ("file" + std::to_string(i) + ".dll"), tp_bytes, 100 + i);

  release::ReleaseOptions options;
  options.base_url = base_url;
  options.tp_dir = "cef";
  options.pack_product = staging / "product";
  options.pack_third_party = staging / "third_party";
  options.release_dir = served;
  options.sign_key = LIST_SIGNING_KEY;
  options.version = 1849;            // as the version service announces it below
  options.channel = "arcadelounge";  // the launcher's base channel
  made.items = release::make_release(options).items;
  return made;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The plain pipeline for the release: its curl configuration, md5sum list and script, in `dir`.
// The script works in the folder it is given: update/ for the downloads, inst/ and tp/.
fs::path write_pipeline(const fs::path& dir, const Release& release, const std::string& ca) {
  std::ofstream curl(dir / "curl.cfg");
  std::ofstream sums(dir / "sums.md5");
  for (const release::ReleaseItem& item : release.items) {
    // What the launcher takes: product.zip, not the product's single files; the TP files, not
    // third_party.zip.
    if (item.tp == 1 ? item.name == "third_party.zip" : item.name != "product.zip") continue;
    std::string name = item.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string target = item.tp == 1 ? "update/tp/" + name : "update/" + name;
    curl << "url = \"" << item.url << "\"\noutput = \"" << target << "\"\n";
    sums << lower(item.md5) << "  " << target << "\n";
  }
  const fs::path script = dir / "pipeline.sh";
  std::ofstream(script) << "set -e\ncd \"$1\"\nmkdir -p inst tp\n"
                        << "curl -s --fail --create-dirs --cacert '" << ca << "' -K '" << (dir / "curl.cfg").string()
                        << "'\nmd5sum -c --quiet '" << (dir / "sums.md5").string() << "'\n"
                        << "cp -r update/tp/. tp/\nunzip -o -q update/product.zip -d inst\n";
  return script;
}

// Whether the launcher's update left every file in place.
bool installed(const harness::Installation& install, const Release& release) {
  const fs::path tp = install.LocalData() / fs::path(std::wstring(launcher::kThirdPartyFolder));
  std::error_code error;
  return fs::file_size(install.Path("payload/part0.pak"), error) == release.payload_bytes &&
         fs::exists(tp / ("file" + std::to_string(kTpFiles - 1) + ".dll"), error);
}

// The full update against the pipeline, and the launcher's peak memory; false when an update
// did not install the release.
bool update_rows(update_server::UpdateServer& server, const fs::path& dir, size_t mib, int runs) {
  const Release release = make_release(dir, server.HttpsBase() + "files/", mib);
  serve(server, dir,
        R"({"upgrade": {"body": {"retData": {"version": 1849, "metaXml": ")" + server.HttpsBase() +
            R"(files/update.xml", "isUpdate": 1, "content": "bench"}}}})");
  const fs::path ca = dir / "cacert.pem";
  server.Authority()->WriteCertificateFile(ca);
  const fs::path script = write_pipeline(dir, release, ca.string());

  std::vector<double> ours;
  std::vector<double> theirs;
  long peak_kib = 0;
  bool complete = true;
  for (int round = 0; round < runs; ++round) {
    const fs::path root = dir / "update";
    fs::remove_all(root);
    const harness::Installation install = lay_out(root, server, false);
    // A TP folder that holds a file: the TP component is taken file by file.
    const fs::path tp = install.LocalData() / fs::path(std::wstring(launcher::kThirdPartyFolder));
    fs::create_directories(tp);
    std::ofstream(tp / "old.dat") << "from the last installation\n";
    const Launch launch = run_launcher(install, true);
    ours.push_back(launch.seconds);
    peak_kib = std::max(peak_kib, launch.peak_kib);
    complete = complete && launch.seconds > 0 && installed(install, release);
    fs::remove_all(root);

    fs::remove_all(dir / "pipeline");
    fs::create_directories(dir / "pipeline");
    theirs.push_back(timed_run({"sh", script.string(), (dir / "pipeline").string()}));
    fs::remove_all(dir / "pipeline");
  }
  std::printf("full update of %zu MiB (%u TP files, product.zip), median of %d\n", mib, kTpFiles, runs);
  std::printf("launcher %.2f s   curl + md5sum + cp + unzip %.2f s   peak memory %.1f MiB   %s\n", median(ours),
              median(theirs), static_cast<double>(peak_kib) / 1024, complete ? "installed" : "NOT INSTALLED");
  print_row("full update vs curl+md5sum+cp+unzip", median(ours), median(theirs), "s", "ratio<=1.1");
  print_row("launcher peak memory in the update (VmHWM)", static_cast<double>(peak_kib) / 1024, -1, "MiB",
            "ours<=32");
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  test_support::TempDir dir;
  update_server::UpdateServer server;
  if (!server.Start()) return 1;
  fs::create_directories(dir.path() / "release");
  const bool started = start_row(server, dir.path());
  return update_rows(server, dir.path(), mib, runs) && started ? 0 : 1;
}

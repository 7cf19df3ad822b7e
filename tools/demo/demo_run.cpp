#include "demo_run.h"

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "demo_display.h"
#include "demo_summary.h"
#include "installation.h"
#include "platform/process.h"
#include "update_server.h"

namespace demo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A whole update chain (launcher, its copy, the renewed launcher, the core client), slowed down.
constexpr auto kChainLimit = std::chrono::minutes(2);
// The file that marks a work folder as the demo's own.
constexpr const char* kWorkMark = ".vexa_demo_work";

void step(int number, const std::string& what) { std::cout << "[" << number << "/6] " << what << std::endl; }

void fail(const std::string& why) { throw std::runtime_error(why); }

// Starts the launcher and waits until the stand-in core client records start number `starts`;
// the time that took.
Clock::duration run_until_core_client(const harness::Installation& install, const std::string& display,
                                      size_t starts) {
  const auto begin = Clock::now();
  const pid_t launcher = install.Start({}, display);
  if (launcher == 0) fail("the launcher could not be started");
  while (install.StartsOf("arcadelounge.exe").size() < starts) {
    if (Clock::now() - begin > kChainLimit) fail("the core client was not started within two minutes");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto taken = Clock::now() - begin;
  if (harness::Installation::WaitForExit(launcher) != 0) fail("the launcher did not end with exit code 0");
  return taken;
}

// Waits until no program of the installation runs any more (the update copy, the stand-in).
void wait_for_programs_to_end(const harness::Installation& install) {
  const auto begin = Clock::now();
  while (!install.RunningPrograms().empty()) {
    if (Clock::now() - begin > kChainLimit) fail("programs of the installation still run after two minutes");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Release files fetched (GET) since the record was last cleared; the list and its signature
// are no files of the release.
size_t file_downloads(update_server::UpdateServer& server) {
  size_t count = 0;
  for (const update_server::RecordedRequest& request : server.Record().All()) {
    if (request.method == "GET" && request.path.starts_with("/files/") && !request.path.starts_with("/files/update.xml"))
      ++count;
  }
  server.Record().Clear();
  return count;
}

// Empties the work folder for a fresh run: only a folder that is empty or that an earlier run
// made (it holds the mark), so a mistyped --work never wipes anything else.
void prepare_work_folder(const fs::path& work) {
  std::error_code error;
  if (fs::exists(work, error) && !fs::is_empty(work, error) && !fs::exists(work / kWorkMark, error))
    fail(work.string() + " is not empty and is no work folder of the demo; name another with --work");
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / kWorkMark) << "a work folder of the launcher demo; the next run empties it\n";
}

void serve_until_interrupted(const update_server::UpdateServer& server, const harness::Installation& install,
                             const std::string& display) {
  std::cout << "\nThe service keeps serving at " << server.HttpsBase() << " (Ctrl-C stops it).\n"
            << "Start the installed launcher again with its private folders:\n  env";
  if (!display.empty()) std::cout << " 'DISPLAY=" << display << "'";
  for (const std::string& entry : install.Environment()) std::cout << " '" << entry << "'";
  std::cout << " '" << install.Path("arcadeloungelauncher.exe").string() << "'" << std::endl;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  int received = 0;
  sigwait(&signals, &received);
}

// One run of the demo: the steps in order, and what they saw.
class DemoRun {
 public:
  DemoRun(const Options& options, const Programs& programs)
      : options_(options),
        programs_(programs),
        work_(fs::absolute(options.work)),
        display_(options.no_window, options.own_display),
        install_(work_ / "player") {}
  // Nothing of the installation outlives the demo, whatever step failed.
  ~DemoRun() {
    for (const std::uint32_t pid : install_.RunningPrograms()) platform::terminate_process(pid);
  }
  DemoRun(const DemoRun&) = delete;
  DemoRun& operator=(const DemoRun&) = delete;

  void Run() {
    if (!server_.Start()) fail("the local update service cannot listen on 127.0.0.1");
    LayOut();
    Publish();
    Update();
    StartAgain();
    outcome_.log = write_decoded_log(install_, work_ / "launcher_log.txt");
    print_summary(std::cout, release_, install_, outcome_);
    check_outcome(release_, install_, outcome_);
    if (options_.keep_serving) serve_until_interrupted(server_, install_, display_.Name());
  }

  // The launcher's log so far, decoded, for a person looking into a failure.
  fs::path DecodedLog() const { return write_decoded_log(install_, work_ / "launcher_log.txt"); }

 private:
  void LayOut() {
    step(1, "installation of launcher build 1848 in " + install_.Path().string());
    if (!lay_out_installation(install_, programs_, server_.HttpsPort()) ||
        !server_.Authority()->WriteCertificateFile(install_.Path("cacert.pem")))
      fail("the installation could not be laid out");
    outcome_.before = read_installation(install_);
  }

  void Publish() {
    step(2, "release of build 1849 made with the release builder");
    release_ = make_demo_release(work_, programs_, server_.HttpsBase());
    step(3, "local update service at " + server_.HttpsBase() + (options_.quick ? "" : " (slowed down for watching)"));
    std::string error;
    auto config = update_server::ServerConfig::Parse(service_config(release_, !options_.quick), work_, error);
    if (!config) fail("the service configuration is wrong: " + error);
    server_.SetConfig(std::move(*config));
  }

  void Update() {
    step(4, "the launcher runs on " + display_.Description());
    WindowRecorder recorder(display_.Name(), work_ / "screenshots");
    outcome_.update_time = run_until_core_client(install_, display_.Name(), 1);
    outcome_.screenshots = recorder.Stop();
    wait_for_programs_to_end(install_);
    outcome_.update_downloads = file_downloads(server_);
    step(5, "the core client has started");
    outcome_.after = read_installation(install_);
    outcome_.update_start = install_.StartsOf("arcadelounge.exe").at(0);
  }

  void StartAgain() {
    step(6, "the launcher starts again: nothing to update");
    outcome_.second_time = run_until_core_client(install_, display_.Name(), 2);
    outcome_.second_start = install_.StartsOf("arcadelounge.exe").at(1);
    wait_for_programs_to_end(install_);
    outcome_.second_downloads = file_downloads(server_);
  }

  const Options& options_;
  const Programs& programs_;
  const fs::path work_;
  const DemoDisplay display_;
  update_server::UpdateServer server_;
  const harness::Installation install_;
  Release release_;
  Outcome outcome_;
};

}  // namespace

void run_demo(const Options& options, const Programs& programs) {
  prepare_work_folder(fs::absolute(options.work));
  std::cout << "work folder: " << fs::absolute(options.work).string() << std::endl;
  DemoRun run(options, programs);
  try {
    run.Run();
  } catch (const std::exception& failure) {
    throw std::runtime_error(std::string(failure.what()) + "\n(the launcher's log so far: " + run.DecodedLog().string() + ")");
  }
}

}  // namespace demo

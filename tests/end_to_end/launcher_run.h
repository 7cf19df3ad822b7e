#pragma once
// A temp installation of the launcher for one test (harness::Installation: the built launcher,
// the stand-ins, the test environment, private home folders) and the local update service on a
// free port the installation's client.ini names, trusted through a cacert.pem beside the launcher.
// A suite built with a template Wine prefix (WINE_TEMPLATE_PREFIX) runs the Windows build's
// programs under Wine, each test in a prefix of its own; its service stays in the test process.
#include <gtest/gtest.h>
#include <json/value.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "installation.h"
#include "support/temp_dir.h"
#include "update_server.h"

namespace end_to_end {

// A whole update chain runs several programs in turn.
inline constexpr std::chrono::minutes kWholeChain{1};

// The bytes of a file; empty when it cannot be read.
inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The installation folder, and a path inside it.
  std::filesystem::path Install(std::string_view name = {}) const { return install_.Path(name); }
  // Copies the stand-in core client into the installation under `name`.
  void InstallStub(std::string_view name) const;
  // Starts the stand-in installed under `name` with the installation's environment and `args`
  // after its path, staying a minute; its id once it has recorded its start, 0 when it could
  // not start.
  std::uint32_t StartStub(std::string_view name, const std::vector<std::string>& args = {}) const;

  // The service answers with this configuration (update_server.json's form); its release files
  // lie in "release" of the test's folder.
  void Serve(const std::string& json);
  // A release file the service serves at "/<name>", and its URL.
  std::string Publish(std::string_view name, std::string_view bytes) const;

  struct File {
    std::string name;  // as the list names it, "\\" between folders
    std::string bytes;
    int tp = 0;        // 1: a file of the TP component
  };
  // The full package a release lists beside its single files; an installation that has files
  // already takes the single files and never fetches it.
  inline static const File kFullPackage{"product.zip", "not fetched by an existing installation", 0};
  // Publishes the files (each at "/files/<name>") and a list of them for release `version`, and
  // makes the version service announce that release; `faults` is the service's fault table and
  // `skin`, when given, the brand's skin packages (update_server.json's "skin").
  void Release(const std::vector<File>& files, const std::string& faults = "{}", int version = 1849,
               const std::string& skin = {});
  // Publishes the files, each at "/<folder>/<name>", and returns their list for release
  // `version` of the launcher's channel, as the release builder writes it, with its signature by
  // the key the build pins, wrapped in lines as common tools write it (a build without a key
  // ignores it). The list itself is not published.
  struct SignedList {
    std::string xml;
    std::string signature;
  };
  SignedList PublishRelease(const std::vector<File>& files, int version, const std::string& folder = "files") const;

  // Runs the launcher (extra arguments after the program) and waits for it to end; its exit
  // code, or -1 when it did not end within a minute (it is killed then).
  int RunLauncher(const std::vector<std::string>& args = {}) { return WaitForExit(StartLauncher(args)); }
  // The same in two steps: the started launcher's id (0 when it could not start), and its end.
  pid_t StartLauncher(const std::vector<std::string>& args = {}) const { return install_.Start(args, display_); }
  static int WaitForExit(pid_t pid) { return harness::Installation::WaitForExit(pid); }

  // Every start the stand-in recorded so far, and those of one program name.
  std::vector<Json::Value> Starts() const { return install_.Starts(); }
  std::vector<Json::Value> StartsOf(std::string_view exe) const { return install_.StartsOf(exe); }
  // The JSON text a "--data=" argument carries.
  static std::string LaunchPayload(const Json::Value& start) { return harness::Installation::LaunchPayload(start); }
  // Every line the launcher logged so far, and those that contain `text`.
  std::vector<std::string> LogLines() const { return install_.LogLines(); }
  std::vector<std::string> LogLinesWith(std::string_view text) const;
  // The processes that run a program of the installation (launchers, copies, stand-ins).
  std::vector<std::uint32_t> RunningFromInstall() const { return install_.RunningPrograms(); }
  // Requests the service saw for this path.
  size_t Requests(std::string_view path) { return server_.Record().ForPath(path).size(); }

  test_support::TempDir dir_;
  // The build's launcher programs: this system's, or the Windows build's under Wine when the
  // suite names a template Wine prefix.
  harness::Installation install_{dir_.path(), WINE_TEMPLATE_PREFIX};
  update_server::UpdateServer server_;
  std::string display_;  // the launcher's X display; none: the headless backend
};

}  // namespace end_to_end

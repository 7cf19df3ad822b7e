#pragma once
// A launcher installation in a folder of its own, run as users run it: the launcher under its
// own name with the hardware-query stand-in beside it and a client.ini that selects the test
// environment on the local update service's port; a private home, desktop, data and runtime
// folder beside the installation, so nothing of the user's own is read or written; and the
// stand-in core client's start record. The end-to-end tests and the demo both run the launcher
// through it.
#include <json/value.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

class Installation {
 public:
  // The installation is `root`/inst; the private folders and the start record lie beside it.
  explicit Installation(std::filesystem::path root);

  // Copies the launcher (under the name it compares and starts) and the hardware-query stand-in
  // into the installation, and writes a client.ini for the test environment with the local
  // service on `service_port`; false when a copy fails.
  bool LayOut(const std::filesystem::path& launcher, const std::filesystem::path& wmic, int service_port) const;
  // Copies a program into the installation under `name`.
  bool AddProgram(const std::filesystem::path& program, std::string_view name) const;

  // The installation folder, and a path inside it.
  std::filesystem::path Path(std::string_view name = {}) const;
  // The folder the launcher takes as its users' shared data folder (desktop entries go below it),
  // its user's local data folder (the TP folder lies below it), and its user's desktop.
  std::filesystem::path SharedData() const { return root_ / "share"; }
  std::filesystem::path LocalData() const { return root_ / "home/.local/share"; }
  std::filesystem::path Desktop() const { return root_ / "desktop"; }

  // Starts the launcher (extra arguments after the program) with the private folders and, when
  // `display` is not empty, on that X display (else with none: the headless backend); the
  // child's id, 0 when it could not start.
  pid_t Start(const std::vector<std::string>& args = {}, const std::string& display = {}) const;
  // Starts `launcher` as the installation's update copy, the way the launcher hands an update
  // over: copied to __update__.exe and started with the hand-over payload as its whole command
  // line (the payload is its first argument); the child's id, 0 when it could not start.
  pid_t StartUpdateCopy(const std::filesystem::path& launcher, const std::string& payload,
                        const std::string& display = {}) const;
  // The exit code of a started child, or -1 when it did not end within `limit` (it is killed).
  static int WaitForExit(pid_t pid, std::chrono::milliseconds limit = std::chrono::minutes(1));

  // Every start the stand-in recorded so far, oldest first, and those of one program name.
  std::vector<Json::Value> Starts() const;
  std::vector<Json::Value> StartsOf(std::string_view exe) const;
  // The JSON text the "--data=" argument of a start carries; empty when it has none.
  static std::string LaunchPayload(const Json::Value& start);
  // Every line the launcher logged so far (its daily files, as written).
  std::vector<std::string> LogLines() const;
  // The processes that run a program of the installation (launchers, copies, stand-ins).
  std::vector<std::uint32_t> RunningPrograms() const;

  // The environment the launcher and the stand-ins get besides the inherited one.
  std::vector<std::string> Environment() const;

 private:
  // Starts `program` with `argv` and the launcher's environment.
  pid_t Spawn(const std::filesystem::path& program, std::vector<std::string> argv, const std::string& display) const;

  std::filesystem::path root_;
};

}  // namespace harness

#pragma once
// A launcher installation in a folder of its own, run as users run it: the launcher under its
// own name with the hardware-query stand-in beside it and a client.ini that selects the test
// environment on the local update service's port; a private home, desktop, data and runtime
// folder beside the installation, so nothing of the user's own is read or written; and the
// stand-in core client's start record. The end-to-end tests and the demo both run the launcher
// through it.
//
// The same installation of the Windows build runs under Wine: in a Wine prefix of its own beside
// it (wine_prefix.h), the installation folder inside the prefix's drive C: ("C:\Program Files
// (x86)\ArcadeLounge", reached as "inst" beside the prefix too), every program started through
// `wine`, the stand-in's record named by its Windows path, and the user's desktop and home the
// private folders here.
#include <json/value.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

class WinePrefix;

class Installation {
 public:
  // The installation is `root`/inst; the private folders and the start record lie beside it.
  // With a `wine_template` (a prefix scripts/wine-prefix made or makes there), the installation
  // is of the Windows build and runs under Wine, its prefix `root`/wine.
  explicit Installation(std::filesystem::path root, const std::filesystem::path& wine_template = {});
  ~Installation();
  Installation(Installation&&) noexcept;
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Copies the launcher (under the name it compares and starts) and the hardware-query stand-in
  // into the installation, and writes a client.ini for the test environment with the local
  // service on `service_port`; false when a copy fails. Under Wine it makes the prefix first,
  // its server started on `display` (none: an X server of the prefix's own).
  bool LayOut(const std::filesystem::path& launcher, const std::filesystem::path& wmic, int service_port,
              const std::string& display = {}) const;
  // Copies a program into the installation under `name`.
  bool AddProgram(const std::filesystem::path& program, std::string_view name) const;

  // Whether the installation's programs run under Wine.
  bool UnderWine() const { return wine_ != nullptr; }
  // The installation folder, and a path inside it.
  std::filesystem::path Path(std::string_view name = {}) const;
  // A path as the installation's programs name it (under Wine: "C:\...", "Z:\...").
  std::string ProgramPath(const std::filesystem::path& path) const;
  // The folder the launcher takes as its users' shared data folder (desktop entries go below it),
  // its user's local data folder (the TP folder lies below it), and its user's desktop.
  std::filesystem::path SharedData() const { return root_ / "share"; }
  std::filesystem::path LocalData() const { return root_ / "home/.local/share"; }
  std::filesystem::path Desktop() const { return root_ / "desktop"; }

  // Starts the launcher (extra arguments after the program) with the private folders and, when
  // `display` is not empty, on that X display (else with none: the headless backend; under
  // Wine, the prefix's display); the child's id, 0 when it could not start.
  pid_t Start(const std::vector<std::string>& args = {}, const std::string& display = {}) const;
  // Starts the installation's program `name` the same way, with `args` after its path and the
  // launcher's environment plus `extra_env`; the child's id, 0 when it could not start.
  pid_t StartProgram(std::string_view name, const std::vector<std::string>& args,
                     const std::vector<std::string>& extra_env = {}, const std::string& display = {}) const;
  // Starts `launcher` as the installation's update copy, the way the launcher hands an update
  // over: copied to __update__.exe and started with the hand-over payload as its whole command
  // line (the payload is its first argument); the child's id, 0 when it could not start. Not
  // under Wine, whose command lines always begin with the program.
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
  // The processes that run a program of the installation (launchers, copies, stand-ins), by
  // their (Unix) ids.
  std::vector<std::uint32_t> RunningPrograms() const;

  // The environment the launcher and the stand-ins get besides the inherited one.
  std::vector<std::string> Environment() const;

 private:
  // Starts `program` with `argv` (under Wine: its path, then argv after the first) and the
  // launcher's environment plus `extra_env`.
  pid_t Spawn(const std::filesystem::path& program, std::vector<std::string> argv, const std::string& display,
              const std::vector<std::string>& extra_env = {}) const;

  std::filesystem::path root_;
  std::unique_ptr<WinePrefix> wine_;  // none: the Linux build, run natively
  std::filesystem::path folder_;      // the installation folder
};

}  // namespace harness

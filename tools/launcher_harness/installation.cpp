/*
 * Lays out a launcher installation in a folder of its own, starts programs from it and reads back
 * what they left behind. Whether a Wine prefix exists is settled at construction, and the path,
 * environment and start methods branch on it, so callers use the same calls for both builds.
 * LayOut has to succeed before anything is started, since it makes the folders that the
 * environment names. Each start ends in one private method that builds the command line and
 * environment; the results come back through the start record and the log folder.
 */
#include "installation.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/file_system.h"
#include "platform/process.h"
#include "stub_record.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/payload.h"
#include "wine_prefix.h"
#include "x_server.h"

namespace harness {

// The constructor's own code only settles paths; LayOut makes the folders. `folder_` is built from
// `root_`, not from the parameter, which has been moved from by then, so `root_` must stay
// declared before `folder_`.
Installation::Installation(std::filesystem::path root, const std::filesystem::path& wine_template)
    : root_(std::move(root)), folder_(root_ / "inst") {
  if (wine_template.empty()) return;
  wine_ = std::make_unique<WinePrefix>(root_ / "wine", wine_template);
  folder_ = wine_->DriveC() / "Program Files (x86)/ArcadeLounge";
}

// These are defined here because the header only declares WinePrefix, and unique_ptr needs the
// complete type to delete it.
Installation::~Installation() = default;
Installation::Installation(Installation&&) noexcept = default;

// The order matters: the home and desktop folders exist before the prefix is made with them, and
// the prefix before the installation folder, which lies on its drive C:. Errors in making folders
// are not reported one by one; the result tells of the prefix and the two copies.
bool Installation::LayOut(const std::filesystem::path& launcher, const std::filesystem::path& wmic, int service_port,
                          const std::string& display) const {
  std::error_code error;
  for (const char* folder : {"home", "desktop", "share", "run"}) std::filesystem::create_directories(root_ / folder, error);
  if (wine_ && !wine_->Make(root_ / "home", Desktop(), display)) return false;
  std::filesystem::create_directories(Path(), error);
  // Callers reach the installation as "inst" beside the private folders either way.
  if (wine_) std::filesystem::create_directory_symlink(Path(), root_ / "inst", error);
  // The runtime folder must be private to its user.
  std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all, error);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a program can read it.
  std::ofstream(Path("client.ini"), std::ios::binary)
      << "[General]\r\nLaunchMode=2\r\nLocalServicePort=" << service_port << "\r\n";
  return AddProgram(launcher, "arcadeloungelauncher.exe") && AddProgram(wmic, "wmic.exe");
}

bool Installation::AddProgram(const std::filesystem::path& program, std::string_view name) const {
  return platform::copy_file(platform::wide_path(program), platform::wide_path(Path(name)), true);
}

// Appending an empty name would leave a trailing "/" on the folder. RunningPrograms adds its own
// "/", and the doubled one would match no program.
std::filesystem::path Installation::Path(std::string_view name) const {
  return name.empty() ? folder_ : folder_ / std::string(name);
}

std::string Installation::ProgramPath(const std::filesystem::path& path) const {
  return wine_ ? wine_->WindowsPath(path) : path.string();
}

std::vector<std::string> Installation::Environment() const {
  const std::string dir = root_.string();
  std::vector<std::string> env = {"HOME=" + dir + "/home",
                                  "XDG_RUNTIME_DIR=" + dir + "/run",
                                  "XDG_CONFIG_HOME=" + dir + "/home/.config",
                                  "XDG_DATA_HOME=" + LocalData().string(),
                                  "XDG_DESKTOP_DIR=" + Desktop().string(),
                                  "XDG_DATA_DIRS=" + SharedData().string(),
                                  "VEXA_STUB_RECORD=" + ProgramPath(root_ / "record.jsonl")};
  if (wine_) std::ranges::copy(wine_->Environment(), std::back_inserter(env));
  return env;
}

pid_t Installation::Start(const std::vector<std::string>& args, const std::string& display) const {
  return StartProgram("arcadeloungelauncher.exe", args, {}, display);
}

pid_t Installation::StartProgram(std::string_view name, const std::vector<std::string>& args,
                                 const std::vector<std::string>& extra_env, const std::string& display) const {
  // The program's full path takes the place of argv[0], which Spawn drops again under Wine.
  std::vector<std::string> argv = {Path(name).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(Path(name), std::move(argv), display, extra_env);
}

pid_t Installation::StartUpdateCopy(const std::filesystem::path& launcher, const std::string& payload,
                                    const std::string& display) const {
  // Under Wine this returns before anything is copied. The 0 can go straight to WaitForExit, which
  // answers it with -1.
  if (wine_ || !AddProgram(launcher, "__update__.exe")) return 0;
  return Spawn(Path("__update__.exe"), {payload}, display);
}

pid_t Installation::Spawn(const std::filesystem::path& program, std::vector<std::string> argv,
                          const std::string& display, const std::vector<std::string>& extra_env) const {
  // `argv` must hold at least one entry. For {"/r/inst/wmic.exe", "os"} Command gets the program
  // and {"os"}, and what it returns replaces the whole command line.
  if (wine_) argv = wine_->Command(program, {argv.begin() + 1, argv.end()});
  // `wine` is found on the search path.
  const std::string file = wine_ ? argv[0] : program.string();
  std::vector<std::string> own = extra_env;
  std::ranges::copy(Environment(), std::back_inserter(own));
  // Wine's programs need a display for any window: the prefix's unless the caller names one.
  const std::string shown_on = display.empty() && wine_ ? wine_->Display() : display;
  // With no display named in a native run, DISPLAY is left out altogether: the inherited one is
  // removed below, so the program cannot open windows on the user's screen by that variable.
  if (!shown_on.empty()) own.push_back("DISPLAY=" + shown_on);
  // The launcher inherits everything but the display and the folders the installation replaces.
  return spawn_with(file, argv, environment_with(own, {"DISPLAY=", "HOME=", "XDG_", "VEXA_STUB_"}));
}

int Installation::WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  // 0 means that the start failed. Passed on, waitpid would take it as any child of the process
  // group and could collect another one's exit.
  if (pid == 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // The killed child is waited for once more, without WNOHANG, so that it does not stay behind
    // as a zombie.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child ended by a signal has no exit code and gives -1, the same as one that ran out of time.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Json::Value> Installation::Starts() const { return stub_record::read_starts(root_ / "record.jsonl"); }

std::vector<Json::Value> Installation::StartsOf(std::string_view exe) const {
  std::vector<Json::Value> starts = Starts();
  std::erase_if(starts, [&](const Json::Value& start) { return start["exe"].asString() != exe; });
  return starts;
}

std::string Installation::LaunchPayload(const Json::Value& start) {
  const std::string argument = start["argv"][0].asString();
  // The recorded arguments do not include the program, so the payload must be the one and only
  // entry. 7 is the length of "--data=": from "--data=abc" the decoder gets "abc".
  if (start["argv"].size() != 1 || !argument.starts_with("--data=")) return {};
  return decode_payload(utf8_to_wide(argument.substr(7)));
}

std::vector<std::string> Installation::LogLines() const {
  std::vector<std::string> lines;
  std::error_code error;
  // Without a log folder the error code makes this an empty range, so a launcher that has not
  // logged yet gives no lines. Files come in the directory's order, which need not be that of
  // their dates.
  for (const auto& file : std::filesystem::directory_iterator(Path("lg_log"), error)) {
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

std::vector<std::uint32_t> Installation::RunningPrograms() const {
  if (wine_) return wine_->ProcessesRunningFrom(Path());
  std::vector<std::uint32_t> pids;
  // The closing "/" keeps sibling folders out: "/r/inst/" matches "/r/inst/wmic.exe" but not
  // "/r/inst2/wmic.exe". A process that ends before its path is read has none and is passed over.
  const std::wstring install = platform::wide_path(Path()) + L"/";
  for (const platform::ProcessEntry& entry :
       platform::process_snapshot().value_or(std::vector<platform::ProcessEntry>{})) {
    if (platform::process_image_path(entry.pid).value_or(L"").starts_with(install)) pids.push_back(entry.pid);
  }
  return pids;
}

}  // namespace harness

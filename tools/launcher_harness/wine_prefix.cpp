/*
 * Builds a Wine prefix by copying a ready template, redirecting its user folders, and starting a
 * compositing manager, a persistent wineserver and wineboot on one X display. Make runs these
 * steps in order, and the first failure stops it; ShowOn must come before the server because it
 * settles display_. The path and command methods depend only on folder_, while the destructor uses
 * server_started_ and compositor_ to end whatever did start, even after a failed Make.
 */
#include "wine_prefix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "tq_common/string_helper.h"
#include "x_server.h"

namespace harness {
namespace {

namespace fs = std::filesystem;

// Runs `args` to its end with `extra_env` and no output attached; true when it exits 0.
bool run_quietly(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  // spawn_program drops the caller's DISPLAY, so a command that needs one must get it through
  // extra_env.
  const pid_t pid = spawn_program(args, extra_env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A program killed by a signal counts as failed too, since WIFEXITED is false then.
  return pid != 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file of /proc/<pid>, its NUL-separated fields as they are.
std::string proc_file(const std::string& pid, const char* name) {
  // A process that has ended, or whose file cannot be read, gives an empty string, which matches
  // nothing in ProcessesRunningFrom.
  std::ifstream in("/proc/" + pid + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

WinePrefix::WinePrefix(fs::path folder, fs::path template_folder)
    : folder_(std::move(folder)), template_(std::move(template_folder)) {}

// The server goes first, while its display still runs: own_display_ is a member, so its Xvfb stops
// only after this body. The prefix folder stays on disk.
WinePrefix::~WinePrefix() {
  if (server_started_) run_quietly({"wineserver", "--kill"}, Environment());
  if (compositor_ != 0) {
    ::kill(compositor_, SIGTERM);
    ::waitpid(compositor_, nullptr, 0);
  }
}

bool WinePrefix::Make(const fs::path& home, const fs::path& desktop, const std::string& display) {
  if (!fs::exists(template_ / ".vexa-ready") &&
      !run_quietly({VEXA_WINE_PREFIX_SCRIPT}, {"WINEPREFIX=" + template_.string(), "WINEDEBUG=-all"}))
    return false;
  if (!CopyTemplate() || !PointUserFolders(home, desktop) || !ShowOn(display)) return false;
  std::vector<std::string> env = Environment();
  env.push_back("DISPLAY=" + display_);
  // Set before wineboot runs, so the destructor kills the server even when wineboot fails.
  server_started_ = run_quietly({"wineserver", "--persistent"}, env);
  return server_started_ && run_quietly({"wineboot"}, env);
}

bool WinePrefix::ShowOn(const std::string& display) {
  display_ = display;
  if (display_.empty()) {
    own_display_ = std::make_unique<Xvfb>();
    if (!own_display_->Started()) return false;
    display_ = own_display_->Display();
  }
  compositor_ = spawn_program({"xcompmgr"}, {"DISPLAY=" + display_});
  return compositor_ != 0;
}

bool WinePrefix::CopyTemplate() const {
  std::error_code error;
  // Symlinks are copied as links: following them would lead the recursion out of the template, as
  // through Wine's link for drive Z: to the Unix root.
  const fs::copy_options tree = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  fs::copy(template_, folder_, tree | fs::copy_options::create_hard_links, error);
  if (error) {
    // Clears away what the failed attempt left, so that the full copy starts from nothing.
    fs::remove_all(folder_, error);
    fs::copy(template_, folder_, tree, error);
  }
  // Wine writes the registry back into its files: each copy gets files of its own.
  for (const auto& entry : fs::directory_iterator(template_, error)) {
    if (entry.path().extension() != ".reg") continue;
    // The hard link must go first: copy_file refuses an existing target, and writing through the
    // link would change the template's file.
    fs::remove(folder_ / entry.path().filename(), error);
    if (!fs::copy_file(entry.path(), folder_ / entry.path().filename(), error)) return false;
  }
  return !error;
}

// Replaces only symlinks; real folders of a user stay. Both targets should be absolute, as a
// relative one would be resolved from the link's own folder.
bool WinePrefix::PointUserFolders(const fs::path& home, const fs::path& desktop) const {
  std::error_code error;
  for (const auto& user : fs::directory_iterator(DriveC() / "users", error)) {
    for (const auto& folder : fs::directory_iterator(user.path(), error)) {
      if (!folder.is_symlink()) continue;
      fs::remove(folder.path(), error);
      fs::create_directory_symlink(folder.path().filename() == "Desktop" ? desktop : home, folder.path(), error);
      if (error) return false;
    }
  }
  return !error;
}

std::string WinePrefix::WindowsPath(const fs::path& path) const {
  // Works on the text of the paths alone, so the file need not exist. With drive C: at /p/drive_c,
  // /p/drive_c/app/a.exe gives C:\app\a.exe, while /tmp/a.exe starts with ".." here and gives
  // Z:\tmp\a.exe.
  const fs::path below_c = path.lexically_relative(DriveC());
  const bool on_c = !below_c.empty() && *below_c.begin() != "..";
  std::string text = on_c ? "C:\\" + below_c.string() : "Z:" + path.string();
  std::ranges::replace(text, '/', '\\');
  return text;
}

std::vector<std::string> WinePrefix::Environment() const {
  return {"WINEPREFIX=" + folder_.string(), "WINEDEBUG=-all", "LC_ALL=zh_CN.UTF-8"};
}

std::vector<std::string> WinePrefix::Command(const fs::path& program, const std::vector<std::string>& args) const {
  std::vector<std::string> command = {"wine", WindowsPath(program)};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// Wine's processes carry the prefix in their Unix environment, and their command line names the
// program as it was started: by its Windows path, or by its Unix one through `wine`.
std::vector<std::uint32_t> WinePrefix::ProcessesRunningFrom(const fs::path& folder) const {
  // Must equal the WINEPREFIX entry of Environment() byte for byte. The NUL at each end makes it
  // match a whole entry, so /tmp/p does not find the processes of /tmp/p1.
  const std::string prefix_entry = "WINEPREFIX=" + folder_.string() + '\0';
  // The closing separator keeps a folder "app" from matching "app2".
  const std::string windows_folder = to_lower(WindowsPath(folder) + "\\"), unix_folder = folder.string() + "/";
  std::vector<std::uint32_t> pids;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (!std::ranges::all_of(pid, [](unsigned char c) { return std::isdigit(c) != 0; })) continue;
    if (('\0' + proc_file(pid, "environ")).find('\0' + prefix_entry) == std::string::npos) continue;
    const std::string command = proc_file(pid, "cmdline");
    // Windows paths are compared without regard to case, Unix paths exactly.
    if (to_lower(command).find(windows_folder) != std::string::npos || command.find(unix_folder) != std::string::npos)
      pids.push_back(static_cast<std::uint32_t>(std::stoul(pid)));
  }
  return pids;
}

}  // namespace harness

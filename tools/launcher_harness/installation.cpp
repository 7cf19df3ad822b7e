#include "installation.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/file_system.h"
#include "platform/process.h"
#include "stub_record.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/payload.h"

extern char** environ;

namespace harness {
namespace {

// What the launcher inherits from its caller: everything but the display and the folders the
// installation replaces.
bool inherited(std::string_view entry) {
  for (const std::string_view prefix : {"DISPLAY=", "HOME=", "XDG_", "VEXA_STUB_"}) {
    if (entry.starts_with(prefix)) return false;
  }
  return true;
}

}  // namespace

Installation::Installation(std::filesystem::path root) : root_(std::move(root)) {}

bool Installation::LayOut(const std::filesystem::path& launcher, const std::filesystem::path& wmic,
                          int service_port) const {
  std::error_code error;
  std::filesystem::create_directories(Path(), error);
  for (const char* folder : {"home", "desktop", "share", "run"}) std::filesystem::create_directories(root_ / folder, error);
  // The runtime folder must be private to its user.
  std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all, error);
  std::ofstream(Path("client.ini"), std::ios::binary)
      << "[General]\r\nLaunchMode=2\r\nLocalServicePort=" << service_port << "\r\n";
  return AddProgram(launcher, "arcadeloungelauncher.exe") && AddProgram(wmic, "wmic.exe");
}

bool Installation::AddProgram(const std::filesystem::path& program, std::string_view name) const {
  return platform::copy_file(platform::wide_path(program), platform::wide_path(Path(name)), true);
}

std::filesystem::path Installation::Path(std::string_view name) const {
  return name.empty() ? root_ / "inst" : root_ / "inst" / std::string(name);
}

std::vector<std::string> Installation::Environment() const {
  const std::string dir = root_.string();
  return {"HOME=" + dir + "/home",
          "XDG_RUNTIME_DIR=" + dir + "/run",
          "XDG_CONFIG_HOME=" + dir + "/home/.config",
          "XDG_DATA_HOME=" + LocalData().string(),
          "XDG_DESKTOP_DIR=" + Desktop().string(),
          "XDG_DATA_DIRS=" + SharedData().string(),
          "VEXA_STUB_RECORD=" + dir + "/record.jsonl"};
}

pid_t Installation::Start(const std::vector<std::string>& args, const std::string& display) const {
  std::vector<std::string> argv = {Path("arcadeloungelauncher.exe").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(Path("arcadeloungelauncher.exe"), std::move(argv), display);
}

pid_t Installation::StartUpdateCopy(const std::filesystem::path& launcher, const std::string& payload,
                                    const std::string& display) const {
  if (!AddProgram(launcher, "__update__.exe")) return 0;
  return Spawn(Path("__update__.exe"), {payload}, display);
}

pid_t Installation::Spawn(const std::filesystem::path& program, std::vector<std::string> argv,
                          const std::string& display) const {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> env_text = Environment();
  if (!display.empty()) env_text.push_back("DISPLAY=" + display);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (inherited(*entry)) env_text.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), envp.data()) == 0 ? pid : 0;
}

int Installation::WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  if (pid == 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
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
  if (start["argv"].size() != 1 || !argument.starts_with("--data=")) return {};
  return decode_payload(utf8_to_wide(argument.substr(7)));
}

std::vector<std::string> Installation::LogLines() const {
  std::vector<std::string> lines;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(Path("lg_log"), error)) {
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

std::vector<std::uint32_t> Installation::RunningPrograms() const {
  std::vector<std::uint32_t> pids;
  const std::wstring install = platform::wide_path(Path()) + L"/";
  for (const platform::ProcessEntry& entry :
       platform::process_snapshot().value_or(std::vector<platform::ProcessEntry>{})) {
    if (platform::process_image_path(entry.pid).value_or(L"").starts_with(install)) pids.push_back(entry.pid);
  }
  return pids;
}

}  // namespace harness

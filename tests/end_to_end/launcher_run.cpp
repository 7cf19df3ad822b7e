#include "launcher_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/file_system.h"
#include "platform/process.h"
#include "support/stub_record.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"
#include "vexa_launcher/payload.h"

namespace end_to_end {
namespace {

// The port of the local service address the build gave the test environments; 0 without one.
int local_service_port() {
  const std::string_view address = LOCAL_SERVICE;
  const size_t colon = address.rfind(':');
  int port = 0;
  if (colon == address.npos || address.substr(0, colon).find("127.0.0.1") == address.npos) return 0;
  std::from_chars(address.data() + colon + 1, address.data() + address.size(), port);
  return port;
}

// What the launcher inherits from the test: everything but the display and the folders the
// installation replaces.
bool inherited(std::string_view entry) {
  for (const std::string_view prefix : {"DISPLAY=", "HOME=", "XDG_", "VEXA_STUB_"}) {
    if (entry.starts_with(prefix)) return false;
  }
  return true;
}

}  // namespace

void LauncherRun::SetUp() {
  const int port = local_service_port();
  if (port == 0) GTEST_SKIP() << "the build does not point the test environments at a local service";
  ASSERT_TRUE(server_.Start(0, port)) << "port " << port << " is taken";
  std::filesystem::create_directories(Install());
  for (const char* folder : {"home", "desktop", "share", "run"})
    std::filesystem::create_directories(dir_.path() / folder);
  std::filesystem::permissions(dir_.path() / "run", std::filesystem::perms::owner_all);
  ASSERT_TRUE(platform::copy_file(utf8_to_wide(LAUNCHER_EXE), Install("arcadeloungelauncher.exe").wstring(), true));
  ASSERT_TRUE(platform::copy_file(utf8_to_wide(WMIC_EXE), Install("wmic.exe").wstring(), true));
  dir_.write("inst/client.ini", "[General]\r\nLaunchMode=2\r\n");
  ASSERT_TRUE(server_.Authority()->WriteCertificateFile(Install("cacert.pem")));
  Serve(R"({"upgrade": {"body": {"retData": {"version": 1848, "metaXml": "", "isUpdate": 0}}}})");
}

void LauncherRun::TearDown() {
  if (HasFailure()) {
    for (const std::string& line : LogLines()) std::cerr << "launcher log: " << line.substr(0, 300) << "\n";
  }
  // Nothing of a test outlives it, whatever it left running.
  for (const std::uint32_t pid : RunningFromInstall()) platform::terminate_process(pid);
}

std::vector<std::uint32_t> LauncherRun::RunningFromInstall() const {
  std::vector<std::uint32_t> pids;
  const std::wstring install = Install().wstring() + L"/";
  for (const platform::ProcessEntry& entry :
       platform::process_snapshot().value_or(std::vector<platform::ProcessEntry>{})) {
    if (platform::process_image_path(entry.pid).value_or(L"").starts_with(install)) pids.push_back(entry.pid);
  }
  return pids;
}

std::filesystem::path LauncherRun::Install(std::string_view name) const {
  return name.empty() ? dir_.path() / "inst" : dir_.path() / "inst" / name;
}

void LauncherRun::InstallStub(std::string_view name) const {
  ASSERT_TRUE(platform::copy_file(utf8_to_wide(CORE_CLIENT_STUB), Install(name).wstring(), true));
}

void LauncherRun::Serve(const std::string& json) {
  std::string error;
  std::optional<update_server::ServerConfig> config = update_server::ServerConfig::Parse(json, dir_.path(), error);
  ASSERT_TRUE(config) << error;
  server_.SetConfig(std::move(*config));
}

std::string LauncherRun::Publish(std::string_view name, std::string_view bytes) const {
  dir_.write("release/" + std::string(name), bytes);
  return server_.HttpBase() + std::string(name);
}

void LauncherRun::Release(const std::vector<File>& files, const std::string& faults) {
  std::string items;
  for (const File& file : files) {
    std::string path = file.name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string url = Publish("files/" + path, file.bytes);
    char md5[32];
    ASSERT_TRUE(xmd5_hex(md5, file.bytes.data(), file.bytes.size()));
    items += "<F><N>" + file.name + "</N><M>" + std::string(md5, 32) + "</M><URL>" + url + "</URL><L>" +
             std::to_string(file.bytes.size()) + "</L><TP>0</TP></F>";
  }
  const std::string list = Publish("update.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateList><Product>" +
                                                     items + "</Product></UpdateList>");
  Serve(R"({"faults": )" + faults + R"(, "upgrade": {"body": {"retData": {"version": 1849, "metaXml": ")" + list +
        R"(", "isUpdate": 1, "content": "更新说明"}}}})");
}

std::vector<std::string> LauncherRun::Environment() const {
  const std::string dir = dir_.path().string();
  return {"HOME=" + dir + "/home",
          "XDG_RUNTIME_DIR=" + dir + "/run",
          "XDG_CONFIG_HOME=" + dir + "/home/.config",
          "XDG_DATA_HOME=" + dir + "/home/.local/share",
          "XDG_DESKTOP_DIR=" + dir + "/desktop",
          "XDG_DATA_DIRS=" + dir + "/share",
          "VEXA_STUB_RECORD=" + dir + "/record.jsonl"};
}

int LauncherRun::RunLauncher(const std::vector<std::string>& args) { return WaitForExit(StartLauncher(args)); }

pid_t LauncherRun::StartLauncher(const std::vector<std::string>& args) {
  std::vector<std::string> text = {Install("arcadeloungelauncher.exe").string()};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = Environment();
  if (!display_.empty()) env_text.push_back("DISPLAY=" + display_);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (inherited(*entry)) env_text.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

int LauncherRun::WaitForExit(pid_t pid) {
  if (pid == 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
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

std::vector<Json::Value> LauncherRun::Starts() const {
  return test_support::read_stub_starts(dir_.path() / "record.jsonl");
}

std::vector<Json::Value> LauncherRun::StartsOf(std::string_view exe) const {
  std::vector<Json::Value> starts = Starts();
  std::erase_if(starts, [&](const Json::Value& start) { return start["exe"].asString() != exe; });
  return starts;
}

std::string LauncherRun::LaunchPayload(const Json::Value& start) {
  const std::string argument = start["argv"][0].asString();
  if (start["argv"].size() != 1 || !argument.starts_with("--data=")) return {};
  return decode_payload(utf8_to_wide(argument.substr(7)));
}

std::vector<std::string> LauncherRun::LogLines() const {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(Install("lg_log"))) return lines;
  for (const auto& file : std::filesystem::directory_iterator(Install("lg_log"))) {
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LauncherRun::LogLinesWith(std::string_view text) const {
  std::vector<std::string> lines = LogLines();
  std::erase_if(lines, [&](const std::string& line) { return line.find(text) == line.npos; });
  return lines;
}

}  // namespace end_to_end

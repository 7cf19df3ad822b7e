// Stand-in for the core client and its companion processes, installed under their exe names
// for the demo and the tests. Every start appends one JSON line to a record file:
//   {"pid":..,"ppid":..,"exe":"arcadelounge.exe","argv":[..],"cwd":".."}
// Environment:
//   VEXA_STUB_RECORD         the record file (default: core_client_stub.jsonl beside the program)
//   VEXA_STUB_STAY_SECONDS   how long to stay alive before exiting 0 (default 0)
//   VEXA_STUB_CHILDREN       how many children of its own name to start first (default 0)
#include <fcntl.h>
#include <unistd.h>

#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/process.h"

namespace {

int env_number(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::atoi(value);
}

std::string record_path(const std::filesystem::path& self) {
  const char* path = std::getenv("VEXA_STUB_RECORD");
  return path != nullptr ? path : (self.parent_path() / "core_client_stub.jsonl").string();
}

void append_record(const std::filesystem::path& self, int argc, char** argv) {
  Json::Value line;
  line["pid"] = static_cast<Json::UInt>(getpid());
  line["ppid"] = static_cast<Json::UInt>(getppid());
  line["exe"] = self.filename().string();
  line["argv"] = Json::arrayValue;
  for (int i = 0; i < argc; ++i) line["argv"].append(argv[i]);
  line["cwd"] = std::filesystem::current_path().string();
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  const std::string text = Json::writeString(writer, line) + "\n";
  // One write on an O_APPEND descriptor: lines of concurrent starts never interleave.
  const int fd = open(record_path(self).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
  close(fd);
}

void start_children(const std::filesystem::path& self, int count) {
  setenv("VEXA_STUB_CHILDREN", "0", 1);
  const std::wstring path = platform::wide_path(self);
  for (int i = 0; i < count; ++i) platform::start_process(path, {path, L"--child"}, L"");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path self = platform::from_wide(platform::CodePage::Utf8, platform::module_path());
  append_record(self, argc, argv);
  start_children(self, env_number("VEXA_STUB_CHILDREN"));
  std::this_thread::sleep_for(std::chrono::seconds(env_number("VEXA_STUB_STAY_SECONDS")));
  return 0;
}

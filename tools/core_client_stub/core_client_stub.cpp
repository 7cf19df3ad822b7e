// Stand-in for the core client and its companion processes, installed under their exe names
// for the demo and the tests. Every start appends one JSON line to a record file:
//   {"pid":..,"ppid":..,"exe":"arcadelounge.exe","argv":[..],"cwd":".."}
// Environment:
//   VEXA_STUB_RECORD         the record file (default: core_client_stub.jsonl beside the program)
//   VEXA_STUB_STAY_SECONDS   how long to stay alive before exiting 0 (default 0)
//   VEXA_STUB_CHILDREN       how many children of its own name to start first (default 0)
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/process.h"

namespace {

int env_number(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::atoi(value);
}

std::string utf8(const std::filesystem::path& path) {
  return platform::from_wide(platform::CodePage::Utf8, platform::wide_path(path));
}

std::wstring record_path(const std::filesystem::path& self) {
  const char* path = std::getenv("VEXA_STUB_RECORD");
  return platform::wide_path(path != nullptr ? std::filesystem::path(path) : self.parent_path() / "core_client_stub.jsonl");
}

void append_record(const std::filesystem::path& self, const std::vector<std::string>& args) {
  Json::Value line;
  const platform::ProcessId pid = platform::current_process_id();
  line["pid"] = static_cast<Json::UInt>(pid);
  line["ppid"] = static_cast<Json::UInt>(platform::parent_process_id(pid).value_or(0));
  line["exe"] = utf8(self.filename());
  line["argv"] = Json::arrayValue;
  for (const std::string& arg : args) line["argv"].append(arg);
  line["cwd"] = utf8(std::filesystem::current_path());
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // One append of the whole line: lines of concurrent starts never interleave.
  platform::append_to_file(record_path(self), Json::writeString(writer, line) + "\n");
}

void start_children(const std::filesystem::path& self, int count) {
  const std::wstring path = platform::wide_path(self);
  for (int i = 0; i < count; ++i) platform::start_process(path, {path, L"--child"}, L"");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path self = platform::native_path(platform::module_path());
  const std::vector<std::string> args = platform::program_arguments(argc, argv);
  append_record(self, args);
  // A child (started with "--child") starts none of its own.
  const bool child = args.size() > 1 && args[1] == "--child";
  start_children(self, child ? 0 : env_number("VEXA_STUB_CHILDREN"));
  std::this_thread::sleep_for(std::chrono::seconds(env_number("VEXA_STUB_STAY_SECONDS")));
  return 0;
}

// Stand-in for the system's hardware query program, installed as "wmic.exe" beside the
// launcher and in test installations. It answers the four queries the launcher makes,
//   [wmic] <class> get <Property>, <Property>, ...
// with class cpu, baseboard, memorychip or diskdrive (any letter case), in the program's
// form: a header line of the property names, one data line per instance, then an empty line,
// columns padded with blanks, properties in name order, every line ending in CR CR LF. A
// class without instances prints "No Instance(s) Available." on standard error, as the
// program does. An unknown class or property prints nothing and exits 2.
// Environment switches for tests:
//   VEXA_WMIC_DELAY_MS       wait this long before answering
//   VEXA_WMIC_SILENT         print nothing at all
//   VEXA_WMIC_ONE_CHAR       every data line holds a single character
//   VEXA_WMIC_NO_SECOND_LF   stop after the first data line, before its line end
//   VEXA_WMIC_NO_INSTANCES   answer as for a class without instances
//   VEXA_WMIC_RECORD         append one line per start to this file: the process id, the
//                            working directory and the arguments, separated by tabs
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "machine_facts.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace {

constexpr const char* kLineEnd = "\r\r\n";

bool switched_on(const char* name) { return std::getenv(name) != nullptr; }

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct Query {
  std::string query_class;
  std::vector<std::string> properties;  // as the class spells them, in name order
};

// The class and the properties of the argument vector; false for anything else.
bool parse(const std::vector<std::string>& args, Query& query) {
  size_t at = !args.empty() && lower(args[0]) == "wmic" ? 1 : 0;
  if (args.size() < at + 3 || lower(args[at + 1]) != "get") return false;
  query.query_class = lower(args[at]);
  const std::vector<std::string> known = wmic::properties_of(query.query_class);
  std::string list;
  for (size_t i = at + 2; i < args.size(); ++i) list += args[i] + " ";
  for (size_t start = 0; start < list.size();) {
    const size_t comma = std::min(list.find(',', start), list.size());
    std::string name = list.substr(start, comma - start);
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    start = comma + 1;
    if (name.empty()) continue;
    const auto match = std::find_if(known.begin(), known.end(), [&](const auto& k) { return lower(k) == lower(name); });
    if (match == known.end()) return false;
    query.properties.push_back(*match);
  }
  std::sort(query.properties.begin(), query.properties.end());
  query.properties.erase(std::unique(query.properties.begin(), query.properties.end()), query.properties.end());
  return !query.properties.empty();
}

// One line of columns, each padded to its width and two blanks.
std::string columns(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += cells[i] + std::string(widths[i] - cells[i].size() + 2, ' ');
  return line;
}

std::string answer(const std::vector<wmic::Instance>& instances, const Query& query) {
  const bool one_char = switched_on("VEXA_WMIC_ONE_CHAR");
  std::vector<std::vector<std::string>> rows;
  for (const auto& instance : instances) {
    std::vector<std::string> row;
    for (const auto& property : query.properties) row.push_back(one_char ? std::string() : instance.at(property));
    if (one_char) row.front() = "0";
    rows.push_back(std::move(row));
  }
  std::vector<size_t> widths;
  for (size_t i = 0; i < query.properties.size(); ++i) {
    widths.push_back(query.properties[i].size());
    for (const auto& row : rows) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string text = columns(query.properties, widths) + kLineEnd;
  if (switched_on("VEXA_WMIC_NO_SECOND_LF")) return text + columns(rows.front(), widths);
  for (const auto& row : rows) text += columns(row, widths) + kLineEnd;
  return text + kLineEnd;
}

void record(int argc, char** argv) {
  const char* path = std::getenv("VEXA_WMIC_RECORD");
  if (path == nullptr) return;
  std::string line = std::to_string(platform::current_process_id()) + "\t" + std::filesystem::current_path().string();
  for (int i = 0; i < argc; ++i) line += std::string("\t") + argv[i];
  // One append of the whole line: lines of concurrent starts never interleave.
  platform::append_to_file(platform::wide_path(path), line + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  // The line ends are the program's own, on every system.
  platform::set_binary_mode(stdout);
  platform::set_binary_mode(stderr);
  record(argc, argv);
  if (const char* delay = std::getenv("VEXA_WMIC_DELAY_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(delay, nullptr, 10)));
  Query query;
  if (!parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), query)) return 2;
  if (switched_on("VEXA_WMIC_SILENT")) return 0;
  const std::vector<wmic::Instance> instances =
      switched_on("VEXA_WMIC_NO_INSTANCES") ? std::vector<wmic::Instance>() : wmic::instances_of(query.query_class);
  if (instances.empty()) {
    std::fprintf(stderr, "No Instance(s) Available.%s", kLineEnd);
    return 0;
  }
  const std::string text = answer(instances, query);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

#pragma once
// A test installation of the hardware query stand-in: a fresh temp dir whose bin/ holds it as
// wmic.exe and is the whole search path, so "wmic.exe" reaches it (the test programs have no
// copy beside them); without_stand_in() leaves bin/ empty. Each start of the stand-in is
// recorded (see tools/wmic/wmic.cpp).
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace test_support {

class StandInInstall {
 public:
  StandInInstall() {
    std::filesystem::create_directories(bin());
    std::filesystem::copy_file(WMIC_STAND_IN, bin() / "wmic.exe");
    env_.set("PATH", bin().string());
    env_.set("VEXA_WMIC_RECORD", (dir_.path() / "starts.txt").string());
  }

  void without_stand_in() const { std::filesystem::remove(bin() / "wmic.exe"); }
  void set(const std::string& name, const std::optional<std::string>& value) { env_.set(name, value); }

  std::filesystem::path bin() const { return dir_.path() / "bin"; }
  const TempDir& dir() const { return dir_; }

  // The process ids of the stand-in's starts so far.
  std::vector<int> started_pids() const {
    std::vector<int> pids;
    std::istringstream lines(dir_.read("starts.txt"));
    for (std::string line; std::getline(lines, line);) pids.push_back(std::stoi(line));
    return pids;
  }

  // The first data row of what the stand-in prints for `query`, by the rules: the second
  // line (which must end in a line feed), white space trimmed, empty when shorter than two.
  static std::string first_row_of(const std::string& query) {
    std::istringstream lines(output_of(query));
    std::string header;
    std::string row;
    if (!std::getline(lines, header) || !std::getline(lines, row) || lines.eof()) return {};
    row.erase(0, row.find_first_not_of(" \t\r\n\v\f"));
    row.erase(row.find_last_not_of(" \t\r\n\v\f") + 1);
    return row.size() < 2 ? std::string() : row;
  }

  // What the stand-in prints for `query` on both outputs, read to its end through the shell,
  // apart from the launcher's own capture.
  static std::string output_of(const std::string& query) {
    const std::string program = std::filesystem::absolute(WMIC_STAND_IN).make_preferred().string();
    const std::string command = "\"" + program + "\" " + query + " 2>&1";
#ifdef _WIN32
    std::FILE* pipe = ::_popen(command.c_str(), "rb");  // binary: the line ends as printed
#else
    std::FILE* pipe = ::popen(command.c_str(), "r");
#endif
    std::string text;
    if (pipe == nullptr) return text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
#ifdef _WIN32
    ::_pclose(pipe);
#else
    ::pclose(pipe);
#endif
    return text;
  }

 private:
  TempDir dir_;
  ScopedEnv env_;
};

}  // namespace test_support

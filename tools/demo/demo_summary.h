#pragma once
// What the demo saw: the installation before and after, the times, the hand-offs, the pictures
// and the log; checked against the release and printed for a person.
#include <json/value.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "demo_release.h"
#include "installation.h"

namespace demo {

struct InstallationState {
  std::string launcher_version;              // "3.0.0.1848"
  std::map<std::string, std::wstring> md5s;  // every file below the installation, "/" between folders
};

struct Outcome {
  InstallationState before;
  InstallationState after;
  std::chrono::steady_clock::duration update_time{};
  std::chrono::steady_clock::duration second_time{};
  size_t update_downloads = 0;  // release files fetched by the update
  size_t second_downloads = 0;  // and by the second start
  Json::Value update_start;     // the core client's starts, as the stand-in recorded them
  Json::Value second_start;
  std::vector<std::filesystem::path> screenshots;
  std::filesystem::path log;
};

InstallationState read_installation(const harness::Installation& install);

// The launcher's log, deciphered by logdecode, in `target`; `target`.
std::filesystem::path write_decoded_log(const harness::Installation& install, const std::filesystem::path& target);

// Throws std::runtime_error naming what the update did not do: a listed file not installed,
// the TP package not unpacked, the launcher not renewed, a start without its payload, or a
// second start that downloaded something.
void check_outcome(const Release& release, const harness::Installation& install, const Outcome& outcome);

void print_summary(std::ostream& out, const Release& release, const harness::Installation& install,
                   const Outcome& outcome);

}  // namespace demo

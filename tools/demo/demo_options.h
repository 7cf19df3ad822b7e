#pragma once
// The demo's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demo {

struct Options {
  std::filesystem::path work;  // the work folder; made fresh for each run
  bool keep_serving = false;   // leave the service running after the summary, until Ctrl-C
  bool no_window = false;      // headless: no display, no screenshots
  bool quick = false;          // no slow-down of the download
  bool own_display = false;    // an Xvfb of its own even when a display is there
  bool help = false;
};

extern const char* const kUsage;

// The options, or nothing with `error` set when the arguments are wrong.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

}  // namespace demo

/*
 * Holds the demo's usage text and turns its arguments into an `Options` value. The parser goes
 * through the arguments once, from left to right, and stops at the first one it cannot accept,
 * with the reason in `error`. Only after the loop does it check that a work folder was given,
 * since `--help` may stand anywhere and lifts that need.
 */
#include "demo_options.h"

namespace demo {

const char* const kUsage = R"(usage: scripts/demo [options]

Runs the launcher's whole update as a person sees it: an installation of launcher build 1848
with the stand-in core client, a release (launcher build 1849, files in sub-folders, the full
packages, a skin package) published by the local update service over HTTPS on free ports, the
update in the launcher's window, the hand-off to the core client, then a second start that
finds nothing to update. Prints a summary; exits non-zero with a message when a step fails.

options:
  --work DIR       the work folder (default: build/demo in the checkout); emptied first
  --keep-serving   after the summary, keep the service running for you to explore (Ctrl-C ends)
  --no-window      headless: no display and no screenshots (machines without X, CI)
  --quick          no slow-down of the download (the window shows only briefly)
  --xvfb           run the window on an X server of the demo's own even when there is a display
  --help           this text
)";

// `args` must not include the program's own name, which would be refused as an unknown argument. A
// repeated `--work` keeps the last folder. `error` is written only on failure.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--work" && i + 1 < args.size()) {
      // Steps over the value as well, so the loop does not read the folder as an option.
      options.work = args[++i];
    } else if (arg == "--keep-serving") {
      options.keep_serving = true;
    } else if (arg == "--no-window") {
      options.no_window = true;
    } else if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--xvfb") {
      options.own_display = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else {
      // A `--work` in last place fails the bounds test above and ends up here, hence the separate
      // message.
      error = arg == "--work" ? "--work needs a folder" : "unknown argument: " + arg;
      return std::nullopt;
    }
  }
  if (!options.help && options.work.empty()) {
    error = "the work folder is missing (--work DIR)";
    return std::nullopt;
  }
  return options;
}

}  // namespace demo

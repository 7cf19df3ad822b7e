// demo: the launcher's whole update in one run, with a summary a person can read. See kUsage;
// scripts/demo builds what it needs and starts it.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_options.h"
#include "demo_run.h"

int main(int argc, char** argv) {
  std::string error;
  const std::optional<demo::Options> options = demo::parse_options({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "demo: " << error << "\n\n" << demo::kUsage;
    return 2;
  }
  if (options->help) {
    std::cout << demo::kUsage;
    return 0;
  }
  try {
    demo::run_demo(*options, {LAUNCHER_EXE, NEXT_LAUNCHER_EXE, CORE_CLIENT_STUB, WMIC_EXE, LIST_SIGNING_KEY});
  } catch (const std::exception& failure) {
    std::cerr << "\ndemo failed: " << failure.what() << "\n";
    return 1;
  }
  std::cout << "\ndemo finished: every step worked.\n";
  return 0;
}

#pragma once
// The demo from a fresh work folder to its summary: the installation, the release, the local
// update service on free ports, the update in the launcher's window, the hand-off to the core
// client, and a second start that finds nothing to update.
#include "demo_options.h"
#include "demo_release.h"

namespace demo {

// Runs the demo and prints its summary; throws std::runtime_error (release::ReleaseError
// included) naming the step that failed. The service stops before it returns or throws.
void run_demo(const Options& options, const Programs& programs);

}  // namespace demo

// The launcher's process body, the same on every system (each system's entry point calls it):
// set-up, the checks that decide whether this process may run, then the decision and, when
// needed, the update window. Every path here returns 0; the window's own ends terminate the
// process with 0 without coming back.
#include <memory>

#include "platform/program_entry.h"
#include "tq_common/curl/curl_global.h"
#include "tq_common/other/other.h"
#include "tq_common/service_config.h"
#include "vexa_launcher/core_wrapper.h"
#include "vexa_launcher/launcher_constants.h"

namespace {

// The one front end of the process, alive until the process ends.
std::shared_ptr<CoreWrapper> g_core_wrapper;

}  // namespace

int program_main() {
  ServiceConfig::Get().Load(launcher::kProductType);
  http_helper::global_init();
  other_helper::enable_file_log(ServiceConfig::Get().IsTestEnv(), nullptr, false);
  g_core_wrapper = std::make_shared<CoreWrapper>();
  if (!g_core_wrapper->Init()) return 0;
  if (!g_core_wrapper->CanRun()) return 0;
  if (g_core_wrapper->KillStaleClient()) g_core_wrapper->Run();
  return 0;
}

// The front end's reports: failed starts, a failed update decision or worker, and a launch.
#include "tq_common/log/file_logger.h"
#include "tq_common/reporter.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/core_wrapper.h"

std::string CoreWrapper::LauncherVersionAnsi() const { return wide_to_ansi(launcher_version_); }

// The log and the report share one text: scene 1002 with error 2 gives "scene[1002]code[2]".
void CoreWrapper::ReportError(int scene, int code) {
  const std::string text = string_format("scene[%d]code[%d]", scene, code);
  LOG_WRITE(log_level::kError, "%s", text.c_str());
  Reporter::Get().Report(0, text, GetChannel(), LauncherVersionAnsi());
}

// An empty description means there is nothing to report. The queue is sent at once because Run may
// end the process right after this call.
void CoreWrapper::ReportUpdateError() {
  const std::string text = GetErrorDesc();
  if (text.empty()) return;
  Reporter::Get().Report(0, text, GetChannel(), LauncherVersionAnsi());
  Reporter::Get().SendQueued();
}

void CoreWrapper::ReportLaunch() { Reporter::Get().Report(1, "", GetChannel(), LauncherVersionAnsi()); }

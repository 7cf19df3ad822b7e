/*
 * Sets up the process-wide log and passes the debug privilege switch on to the platform layer.
 */
#include "tq_common/other/other.h"

#include <string>

#include "platform/file_system.h"
#include "platform/process.h"
#include "tq_common/log/event_log.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace other_helper {

void enable_file_log(bool plain_allowed, const wchar_t* module_path, bool always_encipher) {
  const std::wstring module = module_path != nullptr ? module_path : get_module_path();
  const std::wstring title = get_file_title(module);
  const std::wstring directory = log_directory(module_path);
  // The directory has to exist before the first line is written, since a log file that fails to
  // open is not tried again until the date changes.
  platform::create_directories(directory);
  EventLog::Get().Init();
  g_logger = new FileLogger(title, join_path(directory, title + L"_log"), module_path != nullptr ? module : L"");
  g_logger->SetLevelByName(L"all");
  // The cipher affects only later lines, so it is set before the first one below.
  if (always_encipher || !plain_allowed) g_logger->EnableCipher();
  LOG_WRITE(log_level::kInfo, "%s", wide_to_utf8(L"开始").c_str());
}

bool enable_debug_privilege(bool enable) { return platform::adjust_debug_privilege(enable); }

}  // namespace other_helper

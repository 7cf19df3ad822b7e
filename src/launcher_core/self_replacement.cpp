// The hand-over to a copy of the launcher, for an update that replaces the launcher's own file.
#include "launcher_core/launcher_core.h"

#include "platform/file_system.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/process/process_helper.h"

bool LauncherCoreWrapper::RenameLaunch() {
  platform::delete_file(update_exe_path_);
  // A failed copy shows up as a failed start below, with its error.
  platform::copy_file(self_path_, update_exe_path_, true);
  process_helper::ProcessInformation info;
  if (process_helper::create_process(update_exe_path_, GetUpdateProcessArgs(), L"", info)) return true;
  LOG_WRITE_W(log_level::kFatal, L"RenameLaunch FAILED[%d]", platform::last_error());
  platform::delete_file(update_exe_path_);
  return false;
}

// The hand-over to a copy of the launcher, for an update that replaces the launcher's own file.
#include "launcher_core/launcher_core.h"

#include <algorithm>
#include <vector>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "tq_common/path_helper.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/process/process_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

namespace {

constexpr std::wstring_view kHandedOver = L"handed_over";

}  // namespace

bool LauncherCoreWrapper::RenameLaunch() {
  platform::delete_file(update_exe_path_);
  // A failed copy shows up as a failed start below, with its error.
  platform::copy_file(self_path_, update_exe_path_, true);
  process_helper::ProcessInformation info;
  if (process_helper::create_process(update_exe_path_, GetUpdateProcessArgs(), L"", info)) return true;
  const int error = platform::last_error();
  LOG_WRITE_W(log_level::kFatal, L"RenameLaunch FAILED[%d]", error);
  platform::delete_file(update_exe_path_);
  // The front end reports the failed start's error, not that of the clean-up.
  platform::set_last_error(error);
  return false;
}

bool LauncherCoreWrapper::IsSelfInUpdate() const {
  const std::wstring own = get_file_name(std::wstring_view(get_module_path()));
  return std::ranges::any_of(items_, [&](const UpdateItem& item) {
    return equals_ignoring_case(item.name, own) || equals_ignoring_case(item.name, L"product.zip");
  });
}

void LauncherCoreWrapper::DeleteUpdateCopy() const { platform::delete_file_when_free(update_exe_path_); }

bool LauncherCoreWrapper::IsUpdateCopyRunning() const {
  std::vector<process_helper::ProcessId> ids;
  process_helper::get_process_ids(get_file_name(std::wstring_view(update_exe_path_)), ids, 0);
  return ids.size() >= 2;
}

std::wstring LauncherCoreWrapper::ReleaseKey() const {
  // The list's address may be long and hold any character; its digest is one plain word.
  return utf8_to_wide(md5_hex(string_format("%d %s", announced_version_, xml_url_.c_str()).c_str()));
}

bool LauncherCoreWrapper::IsHandOverRepeated() const {
  return equals_ignoring_case(platform::read_profile_string(config_ini_, L"Install", kHandedOver, L""), ReleaseKey());
}

void LauncherCoreWrapper::RememberCompletedHandOver() const {
  // Only the copy's run counts: an update in the launcher's own process hands nothing over.
  if (equals_ignoring_case(self_path_, update_exe_path_))
    platform::write_profile_string(config_ini_, L"Install", kHandedOver, ReleaseKey());
}

void LauncherCoreWrapper::ForgetCompletedHandOver() const {
  platform::delete_profile_key(config_ini_, L"Install", kHandedOver);
}

// The front end's last act: starting the core client, or the launcher again.
#include <json/value.h>

#include "tq_common/clock.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/process/process_helper.h"
#include "vexa_launcher/core_wrapper.h"
#include "vexa_launcher/launcher_constants.h"
#include "vexa_launcher/payload.h"

namespace {

// Built anew for each start because the flag follows the local date: a payload made at 23:59
// carries a different flag from one made at 00:01.
std::wstring launch_payload() {
  Json::Value payload(Json::objectValue);
  payload["base_channel"] = std::string(launcher::kBaseChannel);
  payload["flag"] = launch_flag(local_now());
  payload["version"] = launcher::kBuildNumber;
  return encode_payload(payload);
}

}  // namespace

// The keys must match those read_hand_over looks up. A key renamed on one side would not be
// refused there: a missing member reads as 0 or as empty text, and the copy would start with that.
std::wstring CoreWrapper::GetUpdateProcessArgs() const {
  Json::Value payload(Json::objectValue);
  payload["is_gray_update"] = is_gray_update_;
  payload["release_version"] = announced_version_;
  payload["update_content"] = update_content_;
  payload["update_type"] = update_type_;
  payload["xml_url"] = xml_url_;
  return encode_payload(payload);
}

// True means that the process was created or already ran, not that the client has finished
// starting.
bool CoreWrapper::LaunchMainExe(bool force) {
  if (!force && process_helper::process_is_exist(launcher::kCoreClientExe)) return true;
  process_helper::ProcessInformation info;
  if (!process_helper::create_process(PathBesideExe(launcher::kCoreClientExe), L"--data=" + launch_payload(), L"",
                                      info)) {
    LOG_WRITE_W(log_level::kDebug, L"launch core exe error");
    return false;
  }
  LOG_WRITE_W(log_level::kDebug, L"pid = %d", static_cast<int>(info.process_id));
  return true;
}

// The empty arguments carry neither a token nor a payload, so the new process makes an ordinary
// start.
bool CoreWrapper::LaunchSelf() {
  process_helper::ProcessInformation info;
  if (!process_helper::create_process(PathBesideExe(launcher::kLauncherExe), L"", L"", info)) {
    LOG_WRITE_W(log_level::kDebug, L"launch self error");
    return false;
  }
  LOG_WRITE_W(log_level::kDebug, L"pid = %d", static_cast<int>(info.process_id));
  return true;
}

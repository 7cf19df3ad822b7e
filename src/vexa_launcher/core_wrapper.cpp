/*
 * Prepares the launcher process and decides whether it may go on. Init has to run first: it gives
 * the engine its settings and lets ParseCmd set launch_state_, which CanRun and the later update
 * decision read. CanRun may end this process in favour of another launcher, a running core client
 * or other update copies, and KillStaleClient follows only when it returns true. Once an update
 * runs, OnUpdateStatus carries the engine's progress to the window.
 */
#include "vexa_launcher/core_wrapper.h"

#include <json/value.h>
#include <json/writer.h>

#include <utility>

#include "launcher_core/update_item.h"
#include "platform/file_system.h"
#include "platform/named_mutex.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/device/device_id.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/process/process_helper.h"
#include "tq_common/registry_helper.h"
#include "tq_common/reporter.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"
#include "vexa_launcher/launcher_constants.h"
#include "vexa_launcher/wnd/main_wnd.h"

// Assigned in the body because exe_dir_ belongs to the engine base class, which a derived
// initializer list cannot name.
CoreWrapper::CoreWrapper(std::wstring exe_dir) { exe_dir_ = std::move(exe_dir); }

CoreWrapper::~CoreWrapper() = default;

std::wstring CoreWrapper::PathBesideExe(std::wstring_view name) const { return join_path(exe_dir_, name); }

std::string CoreWrapper::EngineSettings() const {
  Json::Value settings(Json::objectValue);
  settings["version"] = launcher::kBuildNumber;
  settings["product_id"] = launcher::kProductId;
  settings["channel_id"] = ServiceConfig::GetReqChannel(launcher::kProductType);
  settings["product_type"] = std::string(launcher::kProductType);
  settings["app_id"] = ServiceConfig::GetAppId(launcher::kProductType);
  settings["busi_type"] = ServiceConfig::GetBusiType(launcher::kProductType);
  settings["base_channel"] = std::string(launcher::kBaseChannel);
  settings["vxlauncer_exe"] = wide_to_utf8_via_ansi(launcher::kLauncherExe);
  settings["third_party_path"] = wide_to_utf8(join_path(get_local_appdata_dir(), launcher::kThirdPartyFolder));
  // Without a configured key the member is left out altogether, not written as an empty string.
  if (!deployment::kUpdateListKey.empty()) settings["update_list_key"] = std::string(deployment::kUpdateListKey);
  return Json::writeString(Json::StreamWriterBuilder(), settings);
}

bool CoreWrapper::Init() {
  const std::string app_id = ServiceConfig::GetAppId(launcher::kProductType);
  const std::string channel = GetChannel();
  launcher_version_ = get_product_version(PathBesideExe(launcher::kLauncherExe));
  Reporter::Get().Init(ServiceConfig::Get().GetReportUrl(), launcher::kBuildNumber, get_device_id(), "", "0", nullptr,
                       channel.c_str(), app_id.c_str());
  InitSettings(EngineSettings(), exe_dir_);
  // Comes after InitSettings, so the update fields taken from a hand-over payload are the last
  // ones written here.
  ParseCmd();
  const std::wstring res_dir = PathBesideExe(L"res");
  if (!platform::file_exists(res_dir)) platform::create_directories(res_dir);
  skin_package_path_ = join_path(res_dir, L"skinex.zip");
  register_url_protocol(launcher::kUrlScheme, PathBesideExe(launcher::kLauncherExe));
  return true;
}

// Creating the name is both the test and the claim, so two launchers starting together cannot both
// find it free.
bool CoreWrapper::IsAnotherLauncherRunning() {
  return platform::create_named_mutex(launcher::kInstanceMutexName) == platform::NamedMutexResult::AlreadyExists;
}

bool CoreWrapper::CanRun() {
  // The state is tested first, so an update copy never reaches the name, which the launcher that
  // started it may still hold.
  if (launch_state_ == kOrdinaryStart && IsAnotherLauncherRunning()) {
    LOG_WRITE(log_level::kError, "quit 1");
    return false;
  }
  process_helper::ProcessId client = 0;
  process_helper::find_root_process(launcher::kCoreClientExe, client);
  if (client != 0) {
    LOG_WRITE(log_level::kInfo, "main exe is running");
    // Forced, because without it LaunchMainExe would see the running client and return true
    // without passing on a fresh payload.
    LaunchMainExe(true);
    return false;
  }
  if (IsUpdateCopyRunning()) {
    LOG_WRITE(log_level::kError, "quit 2");
    return false;
  }
  return true;
}

bool CoreWrapper::KillStaleClient() {
  process_helper::ProcessId client = 0;
  process_helper::find_root_process(launcher::kCoreClientExe, client);
  // "data=" also matches inside the "--data=" that LaunchMainExe puts before its payload, so the
  // two texts must change together.
  if (client != 0 && process_helper::get_process_command_line(client).find(L"data=") == std::wstring::npos) {
    process_helper::terminate_process(client);
  }
  return true;
}

// The size of the current file and the speed go unused. With done_bytes_ at 300 and file_done at
// 50, the window is told 350 of need_bytes_; before Run has made a window, only status_ changes.
void CoreWrapper::OnUpdateStatus(std::int32_t code, std::int64_t, std::int64_t file_done, std::int64_t) {
  status_ = code;
  // Held at the limit as the engine holds its own counts: a wrapped sum would move the bar back.
  if (main_wnd_ != nullptr) main_wnd_->OnUpdateProgress(code, need_bytes_, add_sizes(done_bytes_, file_done));
}

// Existence is tested on each call, so a package that appears after Init is still picked up.
std::wstring CoreWrapper::GetSkinPackagePath() const {
  return skin_package_enabled_ && platform::file_exists(skin_package_path_) ? skin_package_path_ : std::wstring();
}

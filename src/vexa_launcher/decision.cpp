// The front end's decision after the checks: start the core client, hand the update to a copy
// of the launcher, or open the update window.
#include <json/value.h>
#include <json/writer.h>

#include "launcher_core/skin_manager.h"
#include "platform/file_system.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"
#include "ui/window/toolkit.h"
#include "vexa_launcher/core_wrapper.h"
#include "vexa_launcher/launcher_constants.h"
#include "vexa_launcher/wnd/main_wnd.h"

namespace {

// The brand's display name before the server names one.
constexpr std::wstring_view kDisplayName = L"Arcadia游戏中心";

}  // namespace

// False covers both an update that needs no window and a window that could not be created.
bool CoreWrapper::Run() {
  if (!PrepareUpdate()) return false;
  // The check itself failed, so the installed client is started instead. Only when that fails too
  // does a window open, and FailStart has by then set kLaunchFailed for SetLaunchInfo to pass on.
  if (IsErrorCode(update_type_)) {
    ReportUpdateError();
    if (LaunchMainExe(false)) return false;
    FailStart();
  }
  main_wnd_ = std::make_shared<MainWnd>(*this);
  main_wnd_->SetLaunchInfo(launch_state_, update_type_);
  if (!main_wnd_->Create(nullptr, GetTrayName(), ui::kStyleMaximizeBox | ui::kStyleThickFrame)) return false;
  main_wnd_->CenterWindow();
  SetWindowIcon();
  ui::Toolkit::Get().Run();
  return true;
}

// An ordinary start asks the engine for the update type; an update copy keeps the type from its
// payload and goes straight to the window.
bool CoreWrapper::PrepareUpdate() {
  SyncBrand();
  if (launch_state_ == kOrdinaryStart) {
    update_type_ = 0;
    update_type_ = CheckUpdate();
    if (update_type_ == 0) {
      platform::delete_file(update_exe_path_);
      if (!LaunchMainExe(false)) FailStart();
      // False even after a failed start: the failure is reported, but no window opens for it.
      return false;
    }
  }
  // Types 1 and 3 go to a copy when the launcher itself is part of the update. Other non-zero
  // types return true, and Run then sorts out the error codes.
  if (launch_state_ == kOrdinaryStart && (update_type_ == 1 || update_type_ == 3) && IsSelfInUpdate()) {
    if (IsHandOverRepeated()) return RefuseHandOver();
    if (!RenameLaunch()) FailStart();
    return false;
  }
  return true;
}

// Call it straight after the failed start, before another system call can replace the error that
// platform::last_error reads.
void CoreWrapper::FailStart() {
  launch_state_ = kLaunchFailed;
  ReportError(launcher::kLaunchFailedScene, platform::last_error());
}

bool CoreWrapper::RefuseHandOver() {
  LOG_WRITE(log_level::kError, "hand-over refused: the update copy has completed release[%d] xml_url[%s] already",
            announced_version_, xml_url_.c_str());
  if (LaunchMainExe(false)) return false;
  FailStart();
  return true;
}

void CoreWrapper::SyncBrand() {
  // The update copy is recognised by the path of its running file, not by launch_state_, and case
  // is ignored in the comparison.
  if (equals_ignoring_case(get_module_path(), update_exe_path_)) return;
  Json::Value init(Json::objectValue);
  init["version"] = launcher::kBuildNumber;
  init["channel_name"] = GetChannel();
  init["busi_type"] = ServiceConfig::GetBusiType(launcher::kProductType);
  init["req_channel"] = ServiceConfig::GetReqChannel(launcher::kProductType);
  init["app_id"] = ServiceConfig::GetAppId(launcher::kProductType);
  init["product_type"] = std::string(launcher::kProductType);
  SkinManager skin;
  skin.Init(Json::writeString(Json::StreamWriterBuilder(), init), std::wstring(kDisplayName));
  skin.LoadSkin();
  skin.ApplyShortcut();
  skin.ApplyTrayName();
}

// Needs main_wnd_, so Run calls it only after the window has been created.
void CoreWrapper::SetWindowIcon() {
  const std::wstring path = join_path(PathBesideExe(L"res"), L"logo.ico");
  if (platform::file_exists(path)) main_wnd_->SetIcon(path);
}

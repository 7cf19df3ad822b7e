/*
 * Runs an update attempt from the page layout to the start of the next program. InitWindow looks
 * up the controls and enters BeginUpdate, which starts the worker; the worker reports through
 * OnUpdateProgress, whose counts go to the current page's bar and whose end comes back as a posted
 * message. OnUpdateMessage then hands over to FinishAndLaunch on another thread or opens the
 * failure dialog, whose retry leads back to BeginUpdate. update_type_ selects both page and bar,
 * so SetLaunchInfo has to come first.
 */
#include "vexa_launcher/wnd/main_wnd.h"

#include <algorithm>
#include <array>
#include <thread>

#include "launcher_core/launcher_core.h"
#include "platform/process.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"
#include "tq_common/process/process_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/wait_settings.h"
#include "ui/window/toolkit.h"
#include "vexa_launcher/launch_state.h"
#include "vexa_launcher/launcher_constants.h"

namespace {

constexpr int kUpdatePage = 1;  // update decisions that choose a page
constexpr int kLaunchPage = 3;

// More pixels than a 1920 x 1080 screen allow the window up to 192 DPI.
constexpr long long kLargeScreenPixels = 1920LL * 1080LL;
// Must stay in ascending order: ApplyDpi takes the first step that is not below the bounded value.
constexpr std::array kDpiSteps = {96, 120, 144, 168, 192};

constexpr std::wstring_view kCoreProcess = L"arcadeloungecore.exe";
constexpr std::wstring_view kDefenderProcess = L"arcadeloungedefender.exe";

bool any_client_runs() {
  return process_helper::process_is_exist(launcher::kCoreClientExe) || process_helper::process_is_exist(kCoreProcess) ||
         process_helper::process_is_exist(kDefenderProcess);
}

}  // namespace

MainWnd::MainWnd(MainWndHost& host) : SkinnedWindow(host.GetSkinPackagePath()), host_(host) {}

MainWnd::~MainWnd() {
  if (launch_frame_ != nullptr) launch_frame_->Halt();
}

void MainWnd::SetLaunchInfo(int launch_state, int update_type) {
  launch_state_ = launch_state;
  update_type_ = update_type;
}

std::wstring MainWnd::GetWindowClassName() const { return L"VEXA_UPDATE_WND"; }

std::wstring MainWnd::GetSkinFile() { return L"layout/MainWnd.xml"; }

int MainWnd::GetDefaultResourceType() {
  LOG_WRITE(log_level::kError, "skin config error!!");
  return ui::kResourceZipResource;
}

void MainWnd::InitMaxDpi() {
  const ui::Size screen = ui::Toolkit::Get().GetBackend().PrimaryMonitor().GetSize();
  // Widened before multiplying, so the product cannot overflow an int. Exactly 1920 x 1080 is not
  // above the limit and gives 120.
  max_dpi_ = static_cast<long long>(screen.cx) * screen.cy > kLargeScreenPixels ? 192 : 120;
  LOG_WRITE(log_level::kInfo, "max_dpi = %d", max_dpi_);
}

// With max_dpi_ 192, 130 becomes 144; with max_dpi_ 120, 144 becomes 120. While max_dpi_ is still
// 0 every value would end at 96, so InitMaxDpi has to run first.
void MainWnd::ApplyDpi(int dpi) {
  const int bounded = std::min(dpi, max_dpi_);
  const auto step = std::find_if(kDpiSteps.begin(), kDpiSteps.end(), [&](int value) { return value >= bounded; });
  GetPaintManager().SetDPI(step != kDpiSteps.end() ? *step : kDpiSteps.back());
}

void MainWnd::InitWindow() {
  InitMaxDpi();
  ui::PaintManager& manager = GetPaintManager();
  manager.Fonts().SetDefault(ui::Font{L"Microsoft Yahei", 12, false, false, false});
  ApplyDpi(ui::Toolkit::Get().GetBackend().ScreenDpi());
  // A control that is missing from the skin or of another class leaves its pointer null, which is
  // why each later use tests it. The lookups come before BeginUpdate, which already uses them.
  update_progress_ = dynamic_cast<UpdateProgressUI*>(manager.FindControl(L"dl_progress"));
  main_tab_ = dynamic_cast<ui::TabLayout*>(manager.FindControl(L"MainTab"));
  content_ = dynamic_cast<ui::RichEdit*>(manager.FindControl(L"content"));
  launch_frame_ = dynamic_cast<FrameImageUI*>(manager.FindControl(L"launch_frame"));
  launch_progress_ = dynamic_cast<LaunchProgressUI*>(manager.FindControl(L"launch_progress"));
  if (update_progress_ != nullptr) update_progress_->BindLabel();
  if (launch_progress_ != nullptr) launch_progress_->BindLabel();
  BringToForeground();
  if (launch_state_ == kLaunchFailed) {
    // Posted rather than shown here, so the modal dialog opens only after InitWindow has returned.
    PostMessage(WM_UPDATE_FAILED);
  } else {
    BeginUpdate();
  }
  ModifyStyle(ui::kStyleMaximizeBox | ui::kStyleThickFrame, 0);
}

void MainWnd::ResizeAndCenter(int width, int height) {
  const ui::PaintManager& manager = GetPaintManager();
  ResizeClient(manager.Scale(width), manager.Scale(height));
  CenterWindow();
  ShowWindow(true, true);
}

void MainWnd::BeginUpdate() {
  if (update_type_ == kUpdatePage) {
    ResizeAndCenter(730, 500);
    if (main_tab_ != nullptr) main_tab_->SelectItem(0);
    if (content_ != nullptr) content_->SetText(utf8_to_wide(host_.GetUpdateContent()));
  } else if (update_type_ == kLaunchPage) {
    if (main_tab_ != nullptr) main_tab_->SelectItem(1);
    ResizeAndCenter(180, 180);
    if (launch_frame_ != nullptr) {
      // Reads the client size, so it has to follow ResizeAndCenter.
      launch_frame_->CenterInWindow();
      launch_frame_->Play(true);
    }
  }
  // The orphan goes first because any_client_runs counts the same process: left running, it would
  // use up the polls of the wait.
  StopOrphanCore();
  WaitForClientExit();
  attempt_ended_ = false;  // a new attempt: its own start message is still to come
  if (!host_.StartUpdate()) {
    host_.ReportUpdateError();
    // A refused list may be an attacker's replay: the installation as it is stays usable.
    if (host_.IsListRefused()) LaunchNext();
    // The return matters when an EndProcess override comes back, as in a test window: without it
    // the started message would still be posted.
    Quit();
    return;
  }
  PostMessage(WM_UPDATE_STARTED);
}

void MainWnd::StopOrphanCore() {
  if (!process_helper::process_is_exist(launcher::kCoreClientExe) &&
      !process_helper::process_is_exist(kDefenderProcess)) {
    process_helper::terminate_process(kCoreProcess);
  }
}

void MainWnd::WaitForClientExit() {
  // Tests before pausing, so there is no delay when no client runs.
  for (int poll = 0; poll < wait_settings().client_exit_polls && any_client_runs(); ++poll) {
    pause_for(wait_settings().client_exit_poll);
  }
}

ByteProgressUI* MainWnd::CurrentProgress() const {
  if (update_type_ == kUpdatePage) return update_progress_;
  if (update_type_ == kLaunchPage) return launch_progress_;
  return nullptr;
}

// Runs beside the window's thread, so it touches the bar only through the locked SetBytes and
// leaves timers and dialog to the posted messages. With no current bar the counts are dropped, but
// the end is still posted.
void MainWnd::OnUpdateProgress(std::int32_t status, std::int64_t total, std::int64_t done) {
  if (status == -1) return;
  if (ByteProgressUI* progress = CurrentProgress()) progress->SetBytes(total, done);
  if (status == kUpdateFailed) {
    host_.ReportUpdateError();
    PostMessage(WM_UPDATE_FAILED);
  } else if (status == kUpdateFinished) {
    PostMessage(WM_UPDATE_FINISHED);
  }
}

ui::LResult MainWnd::HandleCustomMessage(std::uint32_t message, ui::WParam, ui::LParam, bool& handled) {
  // Stays false for the update messages too, although OnUpdateMessage has acted on them.
  handled = false;
  switch (message) {
    case ui::kWmDestroy:
      ui::Toolkit::Get().PostQuit(0);
      handled = true;
      break;
    case ui::kWmDisplayChange:
    case ui::kWmDpiChanged:
      handled = true;  // the window keeps its DPI and size for its whole life
      break;
    default:
      OnUpdateMessage(message);
      break;
  }
  return 0;
}

void MainWnd::OnUpdateMessage(std::uint32_t message) {
  ByteProgressUI* progress = CurrentProgress();
  switch (message) {
    case WM_UPDATE_STARTED:
      // A fast worker's end may have come first; the late start of that attempt starts nothing.
      if (progress != nullptr && !attempt_ended_) progress->Start();
      break;
    case WM_UPDATE_FINISHED:
      attempt_ended_ = true;
      if (progress != nullptr) progress->Complete();
      // The delay before the launch would otherwise block the message loop. Nothing joins the
      // thread and it uses this window, so the window has to outlive it.
      std::thread([this] { FinishAndLaunch(); }).detach();
      break;
    case WM_UPDATE_FAILED:
      // Set before the dialog opens, because a retry runs BeginUpdate inside this call and clears
      // the flag for the new attempt.
      attempt_ended_ = true;
      ShowFailedDialog();
      break;
    default:
      break;
  }
}

void MainWnd::ShowFailedDialog() {
  // Stops the timers first, so neither bar nor animation moves behind the modal dialog; a retry
  // starts them again.
  if (ByteProgressUI* progress = CurrentProgress()) progress->Stop();
  if (update_type_ == kLaunchPage && launch_frame_ != nullptr) launch_frame_->Stop();
  // Asked afresh: the update may have installed or removed the package since the window was built.
  failed_dlg_ = std::make_shared<FailedDlg>(host_.GetSkinPackagePath());
  if (!failed_dlg_->Create(this, L"update_failed_wnd", 0, 0)) {
    Quit();
    return;
  }
  failed_dlg_->SetFeedbackUrl(std::string(deployment::kFeedbackUrl));
  failed_dlg_->CenterWindow();
  if (failed_dlg_->ShowModal() == FailedDlg::kRetry) {
    BeginUpdate();
  } else {
    Quit();
  }
}

void MainWnd::FinishAndLaunch() {
  pause_for(wait_settings().final_launch_delay);
  if (LaunchNext()) {
    // Has to precede Quit, which ends the process.
    host_.ReportLaunch();
    Quit();
  } else {
    PostMessage(WM_UPDATE_FAILED);
  }
}

bool MainWnd::LaunchNext() {
  // The running file's own name decides, without regard to case; any name but the launcher's
  // counts as the update copy.
  const bool is_launcher = equals_ignoring_case(get_file_name(get_module_path()), launcher::kLauncherExe);
  return is_launcher ? host_.LaunchMainExe(false) : host_.LaunchSelf();
}

// A failed start leaves the window open, so the button can be pressed again.
void MainWnd::RetryLaunch() {
  if (host_.LaunchMainExe(false)) Quit();
}

void MainWnd::Quit() {
  // failed_dlg_ stays set after its dialog has closed, so IsWindow tells whether one is still
  // open.
  if (failed_dlg_ != nullptr && failed_dlg_->IsWindow()) failed_dlg_->Close(FailedDlg::kRetry);
  host_.DeleteUpdateCopy();
  EndProcess();
}

void MainWnd::EndProcess() { platform::exit_current_process(0); }

void MainWnd::OnClose(int) { Quit(); }

void MainWnd::OnClick(const ui::Notification& notification) {
  const std::wstring& name = notification.sender->GetName();
  if (name == L"min_btn" || name == L"failed_min_btn" || name == L"launch_failed_min_btn") {
    PostMessage(ui::kWmSysCommand, ui::kScMinimize);
  } else if (name == L"close_btn" || name == L"failed_close_btn" || name == L"launch_failed_close_btn") {
    Quit();
  } else if (name == L"retry_btn") {
    // Starts a new attempt at once, while "retry_launch" below skips the update and only starts
    // the core client.
    BeginUpdate();
  } else if (name == L"retry_launch") {
    RetryLaunch();
  }
}

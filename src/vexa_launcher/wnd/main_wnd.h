#pragma once
// MainWnd, the update window: the launcher's only top-level window. It shows an update in one
// of two forms, chosen by the update decision (1: the update page, 730 x 500, with the update
// notes and a progress bar; 3: the launch page, 180 x 180, with a frame animation and a small
// progress bar), starts the update worker, turns the worker's notifications into its own
// messages, shows the update-failed dialog when something fails, and at the end starts the next
// program and ends the process.
//
// Threads: the main thread runs the window, its messages, the modal dialog and BeginUpdate
// (including its wait for running clients). The update worker calls only OnUpdateProgress,
// which hands the byte counts to the progress control (one consistent pair), reports, and
// posts. FinishAndLaunch runs on a detached thread of its own. Quit ends the process at once
// from whichever of the main and final-launch threads calls it; nothing synchronises with it.
//
// Message order: BeginUpdate posts WM_UPDATE_STARTED after the worker has started, so a fast
// worker's WM_UPDATE_FINISHED or WM_UPDATE_FAILED may come first. The window notes on its own
// thread that the attempt has ended, and that attempt's late WM_UPDATE_STARTED starts nothing:
// the bar stays complete, and nothing runs behind the failure dialog. Each BeginUpdate (the
// dialog's retry too) is a new attempt.
//
// The window knows the process it runs in only as its MainWndHost (the front end).
//
// Ownership: the front end owns the window; the toolkit owns its controls; the window owns the
// failure dialog while it exists. The window is never destroyed in an orderly way while the
// process lives: every end goes through Quit.
#include <cstdint>
#include <memory>

#include "ui/controls/rich_edit.h"
#include "ui/controls/tab_layout.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"
#include "vexa_launcher/wnd/failed_dlg.h"
#include "vexa_launcher/wnd/main_wnd_host.h"
#include "vexa_launcher/wnd/skinned_window.h"

// The messages the window posts to itself (absolute numbers); both parameters are 0.
inline constexpr std::uint32_t WM_UPDATE_FAILED = 6001;    // show the failure dialog
inline constexpr std::uint32_t WM_UPDATE_STARTED = 6003;   // the worker runs: start the progress display
inline constexpr std::uint32_t WM_UPDATE_FINISHED = 6004;  // complete the display, then launch

class MainWnd : public SkinnedWindow {
 public:
  explicit MainWnd(MainWndHost& host);
  ~MainWnd() override;

  // Before the window is created: the front end's launch state (3: a start already failed,
  // the window opens on the failure dialog) and its update decision (1 update page, 3 launch
  // page, anything else neither).
  void SetLaunchInfo(int launch_state, int update_type);

  // max_dpi_ = 192 when the screen has more pixels than 1920 x 1080, else 120; logged.
  void InitMaxDpi();
  // Applies `dpi`, bounded by max_dpi_ and raised to the first of 96, 120, 144, 168, 192 that
  // is not below it.
  void ApplyDpi(int dpi);
  // Shows the page of the update decision, stops an orphaned core process, waits (at most ten
  // polls) for the clients to end, and starts the worker; a worker that cannot start is
  // reported and ends the process, after starting the installed program (LaunchNext) when the
  // list was refused as not the release's, as the first fetch does. Also the failure dialog's
  // retry.
  void BeginUpdate();
  // Sizes the window to width x height layout pixels scaled by its DPI, centres and shows it.
  void ResizeAndCenter(int width, int height);
  // Worker thread: status -1 is ignored; otherwise the counts go to the current page's
  // progress control, 1001 reports the engine's error and posts WM_UPDATE_FAILED, 1003 posts
  // WM_UPDATE_FINISHED.
  void OnUpdateProgress(std::int32_t status, std::int64_t total, std::int64_t done);
  // Its own thread: after the final-launch delay, starts the core client (the running file is
  // the launcher) or the launcher (the running file is the update copy); a start reports the
  // launch and ends the process, a failed one posts WM_UPDATE_FAILED.
  void FinishAndLaunch();
  // Starts the core client (the running file is the launcher) or the launcher (the running
  // file is the update copy); false when the start failed.
  bool LaunchNext();
  // Starts the core client unless it runs; ends the process when it does.
  void RetryLaunch();
  // Closes the failure dialog (result 1) if it is open, deletes the update copy when this
  // process is the copy, and ends the process with exit code 0 at once.
  void Quit();
  // Ends every "arcadeloungecore.exe*" process when neither the core client nor its defender
  // runs.
  void StopOrphanCore();
  // Polls (at most ten times, a wait apart) until no client process runs; goes on either way.
  void WaitForClientExit();

 protected:
  std::wstring GetWindowClassName() const override;
  std::wstring GetSkinFile() override;
  // A skin package without a usable layout: "skin config error!!", then the linked archive.
  int GetDefaultResourceType() override;
  void InitWindow() override;
  void OnClick(const ui::Notification& notification) override;
  void OnClose(int result) override;
  ui::LResult HandleCustomMessage(std::uint32_t message, ui::WParam wparam, ui::LParam lparam, bool& handled) override;
  // The last step of Quit. Test seam: a test window records the end instead.
  virtual void EndProcess();

 private:
  // WM_UPDATE_STARTED, WM_UPDATE_FINISHED and WM_UPDATE_FAILED; other messages do nothing.
  void OnUpdateMessage(std::uint32_t message);
  void ShowFailedDialog();
  // The progress control of the current page, or null.
  ByteProgressUI* CurrentProgress() const;

  MainWndHost& host_;
  int max_dpi_ = 0;
  int launch_state_ = 0;
  int update_type_ = 0;
  UpdateProgressUI* update_progress_ = nullptr;
  LaunchProgressUI* launch_progress_ = nullptr;
  FrameImageUI* launch_frame_ = nullptr;
  ui::TabLayout* main_tab_ = nullptr;
  ui::RichEdit* content_ = nullptr;
  std::shared_ptr<FailedDlg> failed_dlg_;
  // The current attempt's worker has ended (its end message was taken). Window thread only.
  bool attempt_ended_ = false;
};

#pragma once
// CoreWrapper, the launcher's front end: it decides whether this process may run, feeds the
// update engine it derives from its settings, decides between starting the core client, handing
// the update to a copy of the launcher, and opening the update window, and starts the next
// program. The process holds exactly one (g_core_wrapper), for its whole life.
//
// The executable's directory (the engine's exe_dir_) is fixed at construction, the running
// executable's by default: the channel configuration, the skin package, the core client and the
// launcher to start again all lie there, and the engine's settings take it too.
//
// Command line: the whole line is split by the Windows rules. Element 1 beginning with
// "-autologin:" stores the rest of it as the login token ([channel] tq_token of
// channelconfig.cfg) and makes an ordinary start; otherwise element 0 is tried as the
// hand-over payload of the update copy (launch state 2). A payload that does not decode, is no
// JSON object, or holds a member of another type than expected is an ordinary start (0).
//
// The front end is the update window's host (MainWndHost): the window reaches it only through
// that interface, and the front end owns the window.
//
// Threads: everything runs on the main thread, except OnUpdateStatus (the update worker's
// thread) and LaunchMainExe, LaunchSelf and ReportLaunch, which the window's final-launch
// thread also calls; they share no state beyond what the engine and the reporter guard.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_core/launcher_core.h"
#include "tq_common/path_helper.h"
#include "vexa_launcher/launch_state.h"
#include "vexa_launcher/wnd/main_wnd_host.h"

class MainWnd;

class CoreWrapper : public LauncherCoreWrapper, public MainWndHost {
 public:
  explicit CoreWrapper(std::wstring exe_dir = get_module_dir());
  ~CoreWrapper() override;

  // Records the code in status_ first (the worker reads it back), then hands the whole
  // update's size and the bytes done (finished files plus the current file's) to the window.
  void OnUpdateStatus(std::int32_t code, std::int64_t file_total, std::int64_t file_done, std::int64_t speed) override;
  // The encoded hand-over payload of the update copy: is_gray_update_, the announced release
  // version (the copy holds the list it fetches to it), update_content_, update_type_ and
  // xml_url_, with no prefix.
  std::wstring GetUpdateProcessArgs() const override;

  // Starts the core client beside the executable with "--data=" and a fresh launch payload
  // (base channel, today's flag, build number) as its only argument. Without `force`, a
  // running core client counts as started and nothing new starts. False (with a DEBUG line,
  // the system's error kept) when the start fails.
  bool LaunchMainExe(bool force) override;

  // The engine's settings, the reporter, the command line, the res folder, the skin package's
  // path and the URL scheme. Always true.
  bool Init();
  // False when this process must end: another ordinary launcher runs ("quit 1"), the core
  // client runs (it is started once more with a fresh payload), or two update copies run
  // ("quit 2"). The update copy neither tests nor takes the single-instance name.
  bool CanRun();
  // True when another process holds the single-instance name; this process takes it otherwise
  // and keeps it for its life.
  bool IsAnotherLauncherRunning();
  // Terminates a core client that runs without the launcher's payload. Always true.
  bool KillStaleClient();
  // The decision, then the update window and its message loop. True when the loop ran.
  bool Run();
  // True when an update window is needed; otherwise the next program has been started (or
  // failed to start) and the process is to end. A release that asks for the update copy again
  // after a copy has completed it is not handed over: the installed core client starts instead
  // (RefuseHandOver).
  bool PrepareUpdate();
  // The branding sequence (skin packages, shortcut, tray name); the update copy skips it.
  void SyncBrand();

  void ReportError(int scene, int code);
  void ReportUpdateError() override;
  void ReportLaunch() override;
  // Gives the window res/logo.ico beside the executable as its icon, when that file exists.
  void SetWindowIcon();

  // Reads this process's command line (see above) and sets launch_state_, and for a payload
  // the engine's update fields and update_type_.
  void ParseCmd();
  // [channel] from of channelconfig.cfg (at most 63 characters, default "arcadelounge") in the
  // ANSI code page; an empty value gives an empty channel.
  std::string GetChannel() const;
  // [tray] name, or when that is empty [shortcut] name (at most 63 characters each, default
  // "Quorra").
  std::wstring GetTrayName() const;
  // Starts the launcher executable beside this one (the fixed launcher name, not the running
  // file's) without arguments. False (with a DEBUG line) when the start fails.
  bool LaunchSelf() override;
  // The skin package (res/skinex.zip) when it is enabled and exists, else empty: the windows
  // then take their layouts from the linked archive.
  std::wstring GetSkinPackagePath() const override;

  // The engine's operations the window needs, unchanged.
  std::string GetUpdateContent() const override { return LauncherCoreWrapper::GetUpdateContent(); }
  bool StartUpdate() override { return LauncherCoreWrapper::StartUpdate(); }
  bool IsListRefused() const override { return LauncherCoreWrapper::IsListRefused(); }
  void DeleteUpdateCopy() const override { LauncherCoreWrapper::DeleteUpdateCopy(); }

 protected:
  // ParseCmd over an already split command line.
  void ParseCmd(const std::vector<std::wstring>& args);
  std::wstring ChannelConfigPath() const;
  std::wstring PathBesideExe(std::wstring_view name) const;

  std::shared_ptr<MainWnd> main_wnd_;
  std::int32_t launch_state_ = kOrdinaryStart;
  std::int32_t update_type_ = 0;
  bool skin_package_enabled_ = true;
  std::wstring skin_package_path_;
  std::wstring launcher_version_;

 private:
  // A start of the core client or of the update copy failed: launch state 3, and scene 1002
  // reported with the system's error.
  void FailStart();
  // The release asks for the update copy again although a copy has completed it: handing over
  // once more would repeat the update round after round. Logs that at ERROR and starts the
  // installed core client; true (the window, opening on its failure dialog) when it does not
  // start.
  bool RefuseHandOver();
  // The engine's start-up settings as a JSON text.
  std::string EngineSettings() const;
  std::string LauncherVersionAnsi() const;
};

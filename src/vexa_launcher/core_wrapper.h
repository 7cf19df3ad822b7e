#pragma once
// CoreWrapper, the launcher's front end: it decides when the update engine it derives from
// queries, downloads and installs, and which program runs next. The process holds exactly
// one, for its whole life.
//
// The executable's directory (the engine's exe_dir_) is fixed at construction, the running
// executable's by default: the channel configuration, the core client and the launcher to start
// again all lie there, and the engine's settings take it too.
//
// Command line: the whole line is split by the Windows rules. Element 1 beginning with
// "-autologin:" stores the rest of it as the login token ([channel] tq_token of
// channelconfig.cfg) and makes an ordinary start; otherwise element 0 is tried as the
// hand-over payload of the update copy (launch state 2). A payload that does not decode, is no
// JSON object, or holds a member of another type than expected is an ordinary start (0).
//
// Threads: everything runs on the main thread, except LaunchMainExe, LaunchSelf and their log
// lines, which the window's final-launch thread also calls; they share no state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_core/launcher_core.h"
#include "tq_common/path_helper.h"

// How this process was started, and whether a start it made failed.
enum LaunchState : std::int32_t {
  kOrdinaryStart = 0,
  kUpdateCopyStart = 2,  // started with the hand-over payload by the update's first process
  kLaunchFailed = 3,     // starting the core client or the update copy failed (scene 1002 reported)
};

class CoreWrapper : public LauncherCoreWrapper {
 public:
  explicit CoreWrapper(std::wstring exe_dir = get_module_dir());

  // The encoded hand-over payload of the update copy: is_gray_update_, update_content_,
  // update_type_ and xml_url_, with no prefix.
  std::wstring GetUpdateProcessArgs() const override;

  // Starts the core client beside the executable with "--data=" and a fresh launch payload
  // (base channel, today's flag, build number) as its only argument. Without `force`, a
  // running core client counts as started and nothing new starts. False (with a DEBUG line,
  // the system's error kept) when the start fails.
  virtual bool LaunchMainExe(bool force);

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
  bool LaunchSelf();

 protected:
  // ParseCmd over an already split command line.
  void ParseCmd(const std::vector<std::wstring>& args);
  std::wstring ChannelConfigPath() const;
  std::wstring PathBesideExe(std::wstring_view name) const;

  std::int32_t launch_state_ = kOrdinaryStart;
  std::int32_t update_type_ = 0;
};

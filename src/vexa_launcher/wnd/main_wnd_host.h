#pragma once
// MainWndHost, what the update window needs of the process it runs in: where its layouts come
// from, the update's notes and worker, the reports, the start of the next program, and the
// deletion of the update copy. The front end is the one host; the window reaches it only
// through this, so the window knows nothing else of the front end.
//
// Threads: the window calls GetSkinPackagePath, GetUpdateContent, StartUpdate and IsListRefused
// on its own thread; ReportUpdateError also on the update worker's thread; LaunchMainExe,
// LaunchSelf, ReportLaunch and DeleteUpdateCopy also on its final-launch thread.
#include <string>

class MainWndHost {
 public:
  // The skin package's full path when it is enabled and exists, else empty (the windows then
  // take their layouts from the linked archive). Asked each time a window is built.
  virtual std::wstring GetSkinPackagePath() const = 0;
  // The update notes, UTF-8.
  virtual std::string GetUpdateContent() const = 0;
  // Fetches the list afresh and starts the update worker; false when no worker started.
  virtual bool StartUpdate() = 0;
  // True when the last list was refused as not the release's (the installation stays usable).
  virtual bool IsListRefused() const = 0;
  // Sends the update engine's error description, when there is one.
  virtual void ReportUpdateError() = 0;
  // Reports that the next program started.
  virtual void ReportLaunch() = 0;
  // Starts the core client with a fresh payload; without `force` a running one counts as
  // started. False when the start failed.
  virtual bool LaunchMainExe(bool force) = 0;
  // Starts the launcher executable; false when the start failed.
  virtual bool LaunchSelf() = 0;
  // Deletes the update copy once no process uses it; nothing when this process is not the copy.
  virtual void DeleteUpdateCopy() const = 0;

 protected:
  ~MainWndHost() = default;
};

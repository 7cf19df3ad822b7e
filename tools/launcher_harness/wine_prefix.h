#pragma once
// A Wine prefix of one run's own (a test's), in which the Windows build of the launcher's
// programs runs as on a Windows machine, from a Linux program that stays native.
//
// Making a prefix takes Wine about 25 s and 1.3 GB, so a prefix is copied from a template that
// scripts/wine-prefix makes once and that is kept: with hard links (a fraction of a second), the
// registry files Wine rewrites (*.reg) copied for real, so nothing a program of the copy does
// reaches the template. Where hard links cannot be made (another file system) it is copied in
// full. The user's shell folders (Desktop, Documents, ...), which Wine links to $HOME, are
// pointed at folders the caller names, so nothing lands in the home of the user running the
// tests.
//
// The prefix has a Wine server of its own, started before any program on the caller's X display
// (Wine's desktop process draws on the display of the process that starts it) with no output
// attached: Wine's system processes would otherwise hold the caller's output open. A caller
// without a display gets an X server of the prefix's own (Xvfb): Wine's programs need one for
// any window. A compositing manager runs on the display, without which Wine shows per-pixel
// alpha as opaque pixels. The server, and with it every process of the prefix, the compositing
// manager and the prefix's own X server end with the object.
#include <cstdint>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harness {

class Xvfb;

class WinePrefix {
 public:
  // The prefix will be `folder` (which must not exist yet), copied from `template_folder`.
  WinePrefix(std::filesystem::path folder, std::filesystem::path template_folder);
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  // Makes the prefix from the template (making the template first when it is not ready), points
  // the user's Desktop at `desktop` and the other shell folders at `home`, and starts the
  // prefix's server and a compositing manager on `display` (none: an X server of the prefix's
  // own). False when any of it fails.
  bool Make(const std::filesystem::path& home, const std::filesystem::path& desktop, const std::string& display);
  // The X display the prefix's server and compositing manager run on.
  const std::string& Display() const { return display_; }

  // The prefix's drive C:.
  std::filesystem::path DriveC() const { return folder_ / "drive_c"; }
  // A Unix path as the prefix's programs name it: "C:\..." below drive C:, else "Z:\..." (Wine's
  // drive of the Unix root).
  std::string WindowsPath(const std::filesystem::path& path) const;
  // What every program of the prefix gets besides its caller's environment: the prefix, no
  // debug output, and the Chinese locale (code page 936, as on the Windows the launcher serves).
  std::vector<std::string> Environment() const;
  // The command that runs the Windows program `program` (a Unix path) in the prefix with `args`
  // after its path on its command line.
  std::vector<std::string> Command(const std::filesystem::path& program, const std::vector<std::string>& args) const;
  // The Unix ids of the prefix's processes that run a program from `folder`.
  std::vector<std::uint32_t> ProcessesRunningFrom(const std::filesystem::path& folder) const;

 private:
  bool CopyTemplate() const;
  bool PointUserFolders(const std::filesystem::path& home, const std::filesystem::path& desktop) const;
  // Takes `display`, or starts an X server of the prefix's own; then the compositing manager.
  bool ShowOn(const std::string& display);

  std::filesystem::path folder_;
  std::filesystem::path template_;
  std::unique_ptr<Xvfb> own_display_;
  std::string display_;
  pid_t compositor_ = 0;
  bool server_started_ = false;
};

}  // namespace harness

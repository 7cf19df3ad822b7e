#pragma once
// The installation's branding, brought in line with the server once per start: the front end
// constructs a SkinManager and calls Init, LoadSkin, ApplyShortcut and ApplyTrayName in that
// order, on the main thread, and then drops it. Between starts the state lives in files:
//   <exe dir>/res/skinex.zip, skinun.zip   the two skin packages, exactly as downloaded
//   <exe dir>/res/logo.ico                 the logo taken out of the last package
//   <exe dir>/res/<5 random chars>.ico     a copy of it, named by [skin] logo of config/config.ini
//   channelconfig.cfg [shortcut] name      the shortcut that exists now; [tray] name the tray name
// (channelconfig.cfg lies in <exe dir>/resources for the second PC client's business type).
//
// LoadSkin asks the channel-package configuration service for the channel's brand. A reply
// that is not a success, or has no package URLs, withdraws the brand: both packages and both
// logo files are deleted, and ApplyShortcut goes back to the default name. A package whose
// file already has the announced MD5 (any letter case) is not fetched again; a fetched package
// must have it too (a package announced without one is never taken), else the old archive
// stays. It is written through a fresh temporary file renamed into place (platform/
// atomic_file.h), so a failed write never leaves a torn archive and nothing planted in res/ is
// written through, and its logo.ico is installed under a fresh random name (the shortcut's
// icon). An update package body naming the storage's "NoSuchKey" error is refused; the old
// archive stays. A network failure changes nothing: ApplyShortcut still runs with the previous
// names. A [skin] logo value that is not a plain file name names no logo (nothing outside res/
// is ever deleted or used as the icon).
//
// ApplyShortcut replaces the all-users desktop shortcut with one under the current name (the
// default when the reply gave none), removes the one under the name recorded at the last start
// and a same-named one on the user's own desktop, and records the name once its shortcut was
// written. Shortcut files lie under the launcher's own file names and only the launcher's own
// are deleted (platform/shortcut.h): a name equal to another application's desktop id touches
// none of that application's files, and a file that is not the launcher's under the launcher's
// file name stays, with no shortcut written and no name recorded. ApplyTrayName records the
// tray name (the default when empty). Product type "1" skips both.
//
// Every file operation ignores its own failure; nothing throws out of an operation. The only
// log lines are "LoadSkin recv[...][...]" (INFO) and the ERROR lines "parse data failed",
// "ret failed", "recv error[...]", "md5 error[<url>] expected[...] received[...]" and
// "unzip logo error".
#include <cstdint>
#include <string>

class SkinManager {
 public:
  // Fills the identity ("req_channel", "busi_type", "channel_name", "product_type", "app_id",
  // "version") from the JSON init text, the paths from the running executable's directory,
  // and the names: the default name and default tray name become `default_name`, the current
  // shortcut name the one channelconfig.cfg records (else `default_name`). Creates the
  // resource directory. An init text that is not JSON leaves every field as constructed.
  void Init(const std::string& init_text, const std::wstring& default_name);

  // Queries the service (5 s limit) and, on a success with data, fetches both packages (each
  // regardless of the other's result). True unless an exception escaped.
  bool LoadSkin();
  // Stores the reply's fields; true when it was a success with data. A reply without package
  // URLs (also one that failed) deletes the packages and the logo files.
  bool ParseData(const std::string& reply);
  // True when skinex.zip (skinun.zip) is current, has no URL, or was replaced by a body with
  // the announced MD5.
  bool DownloadUpdateSkin();
  bool DownloadInstallUninstallSkin();
  // True when the file exists and its MD5 equals `expected_md5` ignoring case.
  bool IsPackageCurrent(const std::wstring& path, const std::string& expected_md5) const;
  // Takes logo.ico out of the archive and installs a copy under a fresh name. Always true.
  bool ExtractLogo(const std::wstring& archive);
  void DeleteSkinPackages() const;
  void DeleteLogo() const;

  // The installed logo copy named by [skin] logo of config.ini; empty when none is named or
  // the value is no plain file name (empty, "." or "..", or holding a separator).
  std::wstring GetLogoPath() const;
  // Both always true.
  bool ApplyShortcut();
  bool ApplyTrayName();

 protected:
  // Test seam: Init with `exe_dir` (no trailing separator) in place of the running
  // executable's directory.
  void Init(const std::string& init_text, const std::wstring& default_name, const std::wstring& exe_dir);

  std::string product_type_;
  std::string app_id_;
  std::string channel_name_;
  std::wstring shortcut_name_;
  std::wstring default_name_;
  std::wstring current_shortcut_name_;
  std::wstring tray_name_;
  std::wstring default_tray_name_;
  std::wstring channel_config_path_;
  std::wstring res_dir_;
  std::string update_bag_url_;
  std::string update_bag_md5_;
  std::string install_bag_url_;
  std::string install_bag_md5_;
  std::wstring logo_path_;
  std::wstring config_path_;
  std::string busi_type_;
  std::int32_t req_channel_ = 0;
  std::int32_t skin_version_ = 0;

 private:
  // One package: `name` in the resource directory from `url`, unless its MD5 is `md5` already;
  // a body with another MD5 is logged and not written. `refuse_no_such_key`: a body with the
  // storage's error text is logged and not written.
  bool DownloadSkin(const wchar_t* name, const std::string& url, const std::string& md5, bool refuse_no_such_key);
  // The launcher's shortcuts under the current and the recorded name in `desktop` replaced by
  // one under the current name, starting `target`; true when that one was written.
  bool ReplaceShortcut(const std::wstring& desktop, const std::wstring& target) const;
  std::wstring ResourceFile(std::wstring_view name) const;
};

#pragma once
// LauncherCoreWrapper, the launcher's update engine. It asks the version service whether an
// update is due, turns the update list into the set of files to fetch, and keeps its persisted
// state in config\config.ini beside the executable. The process holds exactly one: the front
// end derives from it, overrides two of its virtual operations and owns it for the life of the
// process.
//
// Life of the object: construction leaves every field empty (status_ -1, the downloader idle);
// InitSettings, called once before anything else, fixes the settings and the paths for the
// rest of the process and creates the update and config directories; then any number of update
// attempts follow, each beginning with ResetUpdate (CheckUpdate runs it itself).
//
// Threads: everything here runs on the main thread. ComputeUpdateSize lends the reading of
// installed files (ReadInstalledDigests) to helper threads that it joins before it returns. A
// worker thread, once there is one, only reads the settings and the list and writes
// done_bytes_, error_desc_ and (through OnUpdateStatus) status_; ResetUpdate joins it before
// clearing anything, and no lock guards the fields. A stop request (ResetUpdate, the destructor) reaches the transfer under way and
// holds until the worker has ended, so the wait never lasts a whole file: the destructor asks a
// worker that still runs to stop and joins it (the owner must have let it end before).
//
// Results: the update query and the list give the codes 0 (nothing to fetch), 1 (files to
// fetch and the installation flagged as installed: a regular update), 3 (files to fetch), and
// the error codes 5 (version query failed), 6 (list download failed), 7 (version reply not
// JSON), 8 (list not usable XML), 9 (exception in the list handling). No operation throws.
//
// Outside input is taken in its safe form: an update-list item whose name is absolute, carries
// a drive prefix or climbs out with ".." is dropped like an item with an empty name (it could
// otherwise write or delete files outside the installation, or anywhere below the drive root),
// and so is an item whose name ends in a separator or "." (it could never be installed), and
// one with a negative size (it would hide the bytes of the other items) or a size above
// kMaxItemSize (no real file is that large; the byte totals could overflow). The totals are
// held at the largest 64-bit value. Server text is logged only as the argument of a "%s".
#include <cstdint>
#include <optional>
#include <string>
#include <stop_token>
#include <thread>
#include <vector>

#include "launcher_core/hot_updates.h"
#include "launcher_core/update_item.h"
#include "platform/disk_space.h"
#include "platform/file_system.h"
#include "tq_common/curl/curl_downloader_new.h"

class SpaceNeeds;
struct VersionReply;

// The worker's status notifications (the first argument of OnUpdateStatus).
enum UpdateStatus : std::int32_t {
  kUpdateProgress = 1000,  // once before the worker starts, then on every progress call of a download
  kUpdateFailed = 1001,    // a download or a copy failed; the worker has stopped
  kUpdateFinished = 1003,  // every item is installed
};

// The error recorded with scene 1001 for a downloaded file whose MD5 differs from the list's, or
// whose server states another length than the list's or sends more: neither 0, nor the
// downloader's -999, nor any libcurl code (those are 1 to 99).
inline constexpr int kDownloadDigestMismatch = -1000;

// The error recorded with scene 1001 when a volume the worker writes to has less space free than
// the rest of the update needs: the worker fails before it writes anything. Like the one above,
// neither 0, nor -999, nor any libcurl or system code.
inline constexpr int kInsufficientDiskSpace = -1001;

// The error recorded with scene 1001 when a downloaded package (its digests right) cannot be
// opened or read as an archive: installing it as done would start the next program on a missing
// product, which would take the same package again, round after round.
inline constexpr int kPackageUnreadable = -1002;

// The downloader's progress callback for the worker: forwards the file's byte counts and the
// speed to OnUpdateStatus(kUpdateProgress, ...) of the engine given as context (none: nothing).
void ForwardDownloadProgress(void* context, std::int64_t file_total, std::int64_t file_done, std::int64_t speed);

class LauncherCoreWrapper {
 public:
  LauncherCoreWrapper();
  virtual ~LauncherCoreWrapper();
  LauncherCoreWrapper(const LauncherCoreWrapper&) = delete;
  LauncherCoreWrapper& operator=(const LauncherCoreWrapper&) = delete;

  // The virtual operations, in their slot order.

  // Copies the running executable (self_path_) to update_exe_path_, replacing a leftover, and
  // starts the copy with GetUpdateProcessArgs() as its whole command line and our working
  // directory. True when the copy runs; otherwise logs "RenameLaunch FAILED[%d]" at FATAL
  // with the system's error, deletes the copy and returns false with that error still the
  // last error.
  virtual bool RenameLaunch();
  // The header block of the version query: ServiceConfig's signed block for product_type_,
  // then the lines "version:<version_>" and "platform:<product_id_>", each ending in CR LF.
  virtual std::string GetVersionHeader() const;
  // The worker's status notifications (1000 progress, 1001 failed, 1003 finished) with the
  // current file's total and received bytes and the speed. Does nothing here; an override
  // must store the code in status_ before anything else.
  virtual void OnUpdateStatus(std::int32_t code, std::int64_t file_total, std::int64_t file_done,
                              std::int64_t speed);
  // The command line of the update copy; empty here.
  virtual std::wstring GetUpdateProcessArgs() const;
  // Called after the two package filters have narrowed the list; does nothing here.
  virtual void OnUpdateListFiltered();

  // Settings and persisted state.

  // Reads the start-up settings, a JSON object with the members "version", "product_id",
  // "retry_times" (numbers), "product_type", "base_channel", "vxlauncer_exe",
  // "third_party_path" (strings, the last two UTF-8) and "update_list_key" (the pinned key of
  // signed lists, InitUpdateList; absent: lists unsigned); a member that is missing or of another
  // type reads as 0 or empty, other members are ignored. Then derives the paths from the
  // running executable's directory: update_dir_ (created), config_ini_ (its folder created),
  // update_exe_path_ (a leftover copy there is deleted, never the running copy itself) and
  // self_path_; a TP directory that is configured but missing is created. False, with no field
  // changed, when the text is not JSON. Failures to create or delete are not reported.
  bool InitSettings(const std::string& settings);
  // Starts an update attempt afresh: asks a running worker to stop and waits until it has
  // ended, then status_ -1, both byte counts 0, error_desc_ empty, no items and no list
  // release or refusal. Settings, paths, xml_url_, update_content_ and the announced version
  // stay.
  void ResetUpdate();
  // True while the integer "flag" of [Install] in config.ini is 0 (also when it is missing).
  bool IsInstallPending() const;
  bool HasThirdPartyPath() const;
  // True when the [hot_update] entry named `name` is not empty and equals `md5` ignoring case.
  bool IsHotUpdated(const std::wstring& name, const std::wstring& md5) const;
  // Writes the flag in decimal to "GrayState", then to "GrayUpdate" of [AutoUpdate].
  void SetGrayState(int flag);
  std::string GetUpdateContent() const;
  std::string GetErrorDesc() const;
  // For the scenes 5 to 9 and 1001, error_desc_ becomes "scene[%d]code[%d]desc[%s]" of the
  // three arguments; any other scene leaves it as it is.
  void SetErrorDesc(int scene, int code, const std::string& desc);
  // True for the error results 5 to 9.
  static bool IsErrorCode(int code);

  // The update query.

  // ResetUpdate, is_gray_update_ 0, then InitUpdate's result. A result of 0 forgets the release
  // an update copy completed last (IsHandOverRepeated): the installation has caught up with it.
  int CheckUpdate();
  // Asks the version service (ServiceConfig's upgrade URL for the host index retry_times_,
  // with "?channel=" and base_channel_ unescaped, and GetVersionHeader) unless
  // CheckXmlUrlOverride answers first. A request without a body is tried once more after the
  // retry pause; a failed second transfer gives 5 and a reply that is not JSON 7, each with an
  // ERROR line. Of the reply only the object "retData" is read: a "version" below version_
  // gives 0, an empty "metaXml" gives 0, else it becomes xml_url_. A non-zero "isUpdate"
  // (an announced update) deletes [hot_update], takes "content" as update_content_ and gives
  // the list's result, 3 turned into 1 once the installation is flagged installed. Otherwise
  // a version marked by CheckAutoUpdateFlag gives 0, and anything else checks the local files
  // against the list with the local-check text as update_content_. A member of another type
  // than expected reads like a missing one (so a "retData" that is no object announces
  // nothing). The result is recorded with SetErrorDesc.
  int InitUpdate();
  // -1 when "xml_url" of [General] is empty. Otherwise a local upgrade test: the value (taken
  // through the ANSI code page into UTF-8) becomes xml_url_, update_content_ the test text,
  // [hot_update] is deleted, and the result is the list's, 3 turned into 1 as above.
  int CheckXmlUrlOverride();
  // True when "flag" of [AutoUpdate] is the upper-case hex MD5 of "launcher_<version_>",
  // ignoring case. A stale, non-empty flag is replaced by that value in a test environment
  // (and true returned); in production it gives false, as an empty flag always does.
  bool CheckAutoUpdateFlag();

  // The update list.

  // Downloads the list from `url` without extra headers (once more after the retry pause when
  // the first attempt brings no body) and parses it. 6 with an ERROR line when the second
  // transfer fails, 9 when an exception ends the handling, else ParseUpdateList's result;
  // recorded with SetErrorDesc.
  // With an update-list key (setting "update_list_key": the Base64 Ed25519 public key the
  // deployment pins), the list's exact bytes must carry its signature, fetched from the list's
  // URL + ".sig" (IsSignedList), and the signed list must be for this release
  // (IsListForThisRelease); a list that is not gives 8 before anything is parsed, with one
  // ERROR line, and IsListRefused() is true until the next ResetUpdate.
  int InitUpdateList(const std::string& url);
  // True when the detached signature of `list`, fetched from beside `url`, is the key's; an
  // ERROR line says why not.
  bool IsSignedList(const std::string& url, const std::string& list) const;
  // True when the root of `list` names (list_release.h) the version the version reply announced
  // (any, when the list came from a local test's address), no release older than the one
  // installed last, base_channel_, and an expiry not yet past; the version is then kept for
  // the worker to record. Otherwise an ERROR line "InitUpdateList list refused[...]" says why.
  bool IsListForThisRelease(const std::string& url, const std::string& list);
  // True when the last list fetched was refused by its signature or its release.
  bool IsListRefused() const { return list_refused_; }
  // The release installed last ("release" of [Install], written when the worker finishes a
  // signed list's update); 0 when none is recorded.
  std::int32_t InstalledRelease() const;
  // Takes the items of "ZipFiles", then of "Product", removes stray TP files at the drive
  // root, and when there are items, runs both package filters, OnUpdateListFiltered and
  // ComputeUpdateSize. 8 for text that is no XML document with a root element and 9 for an
  // exception come back at once; otherwise 0 or 3, recorded with SetErrorDesc.
  int ParseUpdateList(const std::string& xml);
  // Appends the valid items of the section `section` (the first child of the root with that
  // name; none adds nothing) in document order. Every child element of it is an item whose
  // child elements "N", "M", "URL", "L" and "TP" hold name, MD5, URL, size and TP flag, and
  // "SHA256" may hold the file's SHA-256 (64 hex digits, either case; an item giving anything
  // else is dropped); a missing element reads like an empty one, and an empty "TP" is 0. "L" and "TP" must be
  // plain decimal integers (digits after an optional "-", nothing around them), else size
  // and TP are both 0. An item is dropped when its name is empty or not safe, its MD5 or URL
  // is empty, or its size is 0, negative or above kMaxItemSize. 8 when the text is not XML or has no root
  // element, 9 (with an ERROR line holding the text) on an exception, else 0.
  int FormatUpdateList(const std::string& xml, const std::string& section);
  // Deletes the stray copies of TP files below the root of the executable's drive, and a
  // folder (not the root) that this leaves empty. A stray copy is a regular file (never a link)
  // at the path a TP item names there, with the item's MD5 and, when the item has one, its
  // SHA-256; anything else at that path stays, and so does its folder. Nothing happens when the
  // executable lies in a drive root or the product type is "2"; nothing the list does not name
  // is touched.
  void RemoveStrayThirdPartyFiles();
  // True when the TP directory (configured, existing, not the executable's directory) holds
  // at least one file; an existing TP directory without files is removed. A walk that fails
  // (a folder that cannot be read) is no proof of an empty directory: it is kept and counts as
  // holding files, and an ERROR line names what could not be read.
  bool ScanThirdPartyFiles();
  // With a TP directory configured: when a TP item is already beside the executable or the TP
  // directory holds files, third_party.zip is dropped from the list; when it is not (or the
  // list has none) the TP single files (names without ".zip") are dropped instead; and when
  // the TP directory holds files, every TP item is installed there. True when a TP item is
  // beside the executable; true without any change when no TP directory is configured.
  bool FilterThirdPartyPackage();
  // With a TP directory configured: when an ordinary item (other than getmacaddress.bat,
  // launcher.exe and the launcher's own name) is already beside the executable, or the list
  // names no such item and its product.zip was unpacked here as listed (IsPackageUnpacked),
  // product.zip is dropped; otherwise (or when the list has no product.zip) the ordinary single
  // files (names without "product.zip") are dropped instead. A list that names ordinary files
  // lets them tell, so that an installation that lost them all takes the package again. True
  // when such an item is present; true without any change when no TP directory is configured.
  bool FilterProductPackage();
  // Drops the items whose installed file is current (IsCurrent), adds the sizes of the others
  // to need_bytes_, and writes "CustomModulePath" of [General]: "1" when the list held a TP
  // item, else "0". 3 when bytes remain to download, else 0. The installed files are digested
  // on every core, and only those that the digest cache (config/digest_cache, see
  // installed_files_check.h) cannot vouch for are read; one INFO line tells how many.
  int ComputeUpdateSize();
  // True when `local`, the digests of the item's installed file (nothing: it cannot be read),
  // are the listed ones (the MD5 ignoring case and the SHA-256 when the item carries one), or
  // hold another MD5 that the item's [hot_update] entry in `hot` names.
  bool IsCurrent(const UpdateItem& item, const std::optional<FileDigests>& local, const HotUpdates& hot) const;

  // The update worker.

  // Fetches the list again from xml_url_ (after ResetUpdate); unless that gives 3, false.
  // Otherwise reports kUpdateProgress with zeros and starts UpdateThread on a worker thread.
  bool StartUpdate();
  // The worker, in two passes over items_. Download pass: an item whose file in update_dir_
  // already has the listed digests is kept; any other is downloaded afresh (an old file and its
  // .part are deleted first) into update_dir_, folders created, held to the listed size (never
  // more on disk), and its digests are read while the next file downloads; a failed download,
  // or one whose MD5 or SHA-256 or length differs (kDownloadDigestMismatch, found at the latest
  // once the downloads have ended; no download starts after it is found), records scene 1001,
  // reports kUpdateFailed and ends the worker (as it does when status_ reads 1001 after the pass).
  // Before each pass the volumes it writes to must have room for the rest of the run (whole
  // allocation units per file, and files the volume may still hold), or the run fails at once:
  // an ERROR line naming need, free space (bytes or files) and folder, scene 1001 with
  // kInsufficientDiskSpace, and kUpdateFailed; a volume whose space cannot be read blocks
  // nothing. Install pass: every item is copied to its local path (folders created, files
  // replaced), except the packages (names containing "product.zip" or "third_party.zip"), which
  // are unpacked into the executable's directory, or the TP directory for a TP item (single
  // entries that cannot be written are skipped), and each is recorded once unpacked
  // (IsPackageUnpacked);
  // a failed copy records scene 1001 with the system's error, a package that cannot be opened
  // or read as an archive scene 1001 with kPackageUnreadable; either reports kUpdateFailed and
  // ends the worker. The copied files go into the digest cache with the digests verified for them,
  // so that the check after the update need not read them again. At the end: [Install]
  // "release" for a signed list's release, in an update copy the release it completed
  // (IsHandOverRepeated), kUpdateFinished, [Install] flag "1" when a TP directory is
  // configured, and the gray state. A stop request ends it silently, between items or by
  // ending the transfer under way; nothing throws.
  void UpdateThread(std::stop_token stop);
  // ZipExtractor::ExtractAll of update_dir_ + name into `destination`: false when the archive
  // cannot be opened or read.
  bool UnzipPackage(const std::wstring& name, const std::wstring& destination);

  // Self-replacement.

  // True when an item is named like the running executable or "product.zip" (ignoring case).
  bool IsSelfInUpdate() const;
  // Deletes update_exe_path_ once no process uses it, without waiting: the update copy's
  // last act (a process that is not the copy finds no file and changes nothing).
  void DeleteUpdateCopy() const;
  // True when two or more processes run from files named like update_exe_path_'s.
  bool IsUpdateCopyRunning() const;
  // True when an update copy has completed the release now offered (the announced version with
  // the list's address) and no update query has found the installation up to date since:
  // handing the same release over once more would only repeat it, round after round.
  bool IsHandOverRepeated() const;

 protected:
  // Test seam: InitSettings with `exe_dir` (no trailing separator) in place of the running
  // executable's directory; self_path_ still takes the running executable's file name.
  bool InitSettings(const std::string& settings, const std::wstring& exe_dir);
  // Test seam: the volume and free space of an existing folder (platform::disk_space); nothing
  // when they cannot be read. Called on the worker thread.
  virtual std::optional<platform::DiskSpace> QueryDiskSpace(const std::wstring& folder) const;
  // Test seam: reads the digests of the item's installed file (item_file_digests of its
  // local_path) for ComputeUpdateSize. Called on several threads at once.
  virtual std::optional<FileDigests> ReadInstalledDigests(const UpdateItem& item) const;

  std::vector<UpdateItem> items_;
  std::int32_t version_ = 0;
  std::string update_content_;  // UTF-8
  std::int32_t product_id_ = 0;
  std::string base_channel_;
  std::int32_t retry_times_ = 0;
  std::int32_t is_gray_update_ = 0;
  std::wstring exe_dir_;
  std::wstring update_dir_;  // ends with a separator
  std::wstring config_ini_;
  std::wstring digest_cache_;  // beside config_ini_
  std::string xml_url_;
  std::int64_t need_bytes_ = 0;
  std::int64_t done_bytes_ = 0;
  std::wstring update_exe_path_;
  std::wstring self_path_;
  std::wstring third_party_path_;
  std::wstring launcher_exe_name_;
  std::string update_list_key_;  // empty: lists are not signed
  std::int32_t announced_version_ = 0;  // the version reply's "version"; 0: none asked (a local test)
  std::int32_t list_version_ = 0;       // the accepted signed list's release; 0: none
  std::string error_desc_;
  std::string product_type_;
  CurlDownloader downloader_;
  std::int32_t status_ = -1;
  std::jthread update_thread_;

 private:
  // The worker's two passes; false when the worker is to end at once (a stop request, or a
  // failure already reported).
  bool DownloadPass(const std::stop_token& stop);
  bool InstallPass(const std::stop_token& stop);
  // Ends the download pass: every item's digests, either `kept` (a file already in update_dir_)
  // or `verified` after its download, into verified_digests_. The first item with neither
  // fails the pass with kDownloadDigestMismatch.
  bool TakeVerifiedDigests(std::vector<std::optional<FileDigests>> verified,
                           std::vector<std::optional<FileDigests>> kept);
  // Logs the failed download of `item`, then FailWorker(code).
  bool FailDownload(const UpdateItem& item, int code);
  // Ends the worker on a failure: scene 1001 with `code`, kUpdateFailed reported; false.
  bool FailWorker(int code);
  // A file the install pass copied into place: its stat right after the copy, and the digests
  // the download pass verified for its source.
  struct InstalledCopy {
    std::wstring path;
    platform::FileStat stat;
    FileDigests digests;
  };
  // Records the copies whose stat is still the one taken after the copy in the digest cache,
  // keeping its settled entries of other files.
  void RememberInstalledCopies(const std::vector<InstalledCopy>& copies) const;
  // The room check before the download pass (`before_download`) or the install pass: the need
  // of every volume the worker writes to (the update directory, the folders of the copies, the
  // packages' destinations) against its free space, as SpaceNeeds counts it. Before the
  // download pass it counts the downloads, the copies and the packages whose directory can
  // already be read (a complete copy in update_dir_); before the install pass the copies and
  // every package, all present by then. False when the worker is to end, the failure reported.
  bool HasRoomToWrite(bool before_download);
  void AddUnpackNeeds(SpaceNeeds& needs, const UpdateItem& item, bool before_download) const;
  const std::wstring& PackageDestination(const UpdateItem& item) const;
  // config.ini's [Packages] holds each package the worker has unpacked, by its list name, with
  // the MD5 it was listed with: a list of packages alone leaves no file beside the executable to
  // tell an installation by. True when `package` has that record with its listed MD5 (ignoring
  // case).
  bool IsPackageUnpacked(const UpdateItem& package) const;
  void RememberUnpackedPackage(const UpdateItem& package) const;
  // The release now offered as [Install] "handed_over" holds it: the MD5 of the announced
  // version and the list's address. The worker of an update copy (a process running from
  // update_exe_path_) records it there once it has completed the update; CheckUpdate forgets it.
  std::wstring ReleaseKey() const;
  void RememberCompletedHandOver() const;
  void ForgetCompletedHandOver() const;
  int ApplyVersionReply(const VersionReply& reply);
  int AsRegularUpdate(int result) const;

  std::vector<FileDigests> verified_digests_;  // the download pass's, one per item, in order
  bool list_refused_ = false;
};

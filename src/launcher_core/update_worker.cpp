// The update worker: downloads the files of the list into the update directory, then copies
// them into place and unpacks the packages.
#include <exception>

#include "launcher_core/digest_cache.h"
#include "launcher_core/download_verifier.h"
#include "launcher_core/launcher_core.h"
#include "launcher_core/space_needs.h"
#include "launcher_core/zip_extractor.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "tq_common/file_helper.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

// Every line of the worker carries the worker's name, whichever pass writes it: support staff
// search the logs for it.
constexpr std::string_view kWorkerFunction = "LauncherCoreWrapper::UpdateThread";

bool is_package(const std::wstring& name) {
  return name.find(L"product.zip") != std::wstring::npos || name.find(L"third_party.zip") != std::wstring::npos;
}

std::int64_t size_of(const std::wstring& path) {
  return static_cast<std::int64_t>(platform::file_size(path).value_or(0));
}

void ensure_parent_directory(const std::wstring& path) {
  const std::wstring parent = get_parent_path(path);
  if (!parent.empty() && !platform::is_directory(parent)) platform::create_directories(parent);
}

}  // namespace

void ForwardDownloadProgress(void* context, std::int64_t file_total, std::int64_t file_done, std::int64_t speed) {
  if (context != nullptr)
    static_cast<LauncherCoreWrapper*>(context)->OnUpdateStatus(kUpdateProgress, file_total, file_done, speed);
}

bool LauncherCoreWrapper::StartUpdate() {
  ResetUpdate();
  if (InitUpdateList(xml_url_) != 3) return false;
  OnUpdateStatus(kUpdateProgress, 0, 0, 0);
  update_thread_ = std::jthread([this](std::stop_token stop) { UpdateThread(stop); });
  return true;
}

void LauncherCoreWrapper::UpdateThread(std::stop_token stop) {
  try {
    // The worker also ends on its own failure, not only when an override has stored 1001 in
    // status_: with the default OnUpdateStatus a failed download would otherwise be installed.
    if (!HasRoomToWrite(true) || !DownloadPass(stop) || status_ == kUpdateFailed || !HasRoomToWrite(false) ||
        !InstallPass(stop))
      return;
    // A run killed mid-write left its temporary files; the installation is whole now. Before
    // the status: the window may end the process as soon as it reads it.
    platform::remove_stale_temporaries(exe_dir_);
    if (HasThirdPartyPath()) platform::remove_stale_temporaries(third_party_path_);
    // From now on a list of an older release is refused.
    if (list_version_ != 0)
      platform::write_profile_string(config_ini_, L"Install", L"release", std::to_wstring(list_version_));
    RememberCompletedHandOver();
    OnUpdateStatus(kUpdateFinished, 0, 0, 0);
    if (HasThirdPartyPath()) platform::write_profile_string(config_ini_, L"Install", L"flag", L"1");
    SetGrayState(is_gray_update_ == 1 ? 1 : 0);
  } catch (...) {
    // A worker that cannot go on ends silently; the window keeps waiting for a status.
  }
}

bool LauncherCoreWrapper::DownloadPass(const std::stop_token& stop) {
  DownloadVerifier verifier(items_.size());
  std::vector<std::optional<FileDigests>> kept(items_.size());
  for (size_t i = 0; i < items_.size() && !verifier.AnyFailed(); ++i) {
    if (stop.stop_requested()) return false;
    const UpdateItem& item = items_[i];
    const std::wstring path = item_path(update_dir_, item.name);
    if (auto present = item_file_digests(item, path); present && is_item_file(item, *present)) {
      kept[i] = std::move(present);
      continue;
    }
    platform::delete_file(path);
    platform::delete_file(path + L".part");
    ensure_parent_directory(path);
    LOG_WRITE_W_AS(kWorkerFunction, log_level::kInfo, L"download file: %ls", path.c_str());
    const int code = downloader_.DownloadFile(item.url, path, item.size, this, ForwardDownloadProgress, stop);
    if (code != 0 && stop.stop_requested()) return false;  // an interrupted worker ends silently
    // A server that does not keep to the listed size is not serving the listed file.
    if (code == CurlDownloader::kWrongLength) return FailDownload(item, kDownloadDigestMismatch);
    if (code != 0) return FailDownload(item, code);
    LOG_WRITE_AS(kWorkerFunction, log_level::kInfo, "download file success");
    verifier.Add(i, item, path);
    done_bytes_ = add_sizes(done_bytes_, item.size);
  }
  return TakeVerifiedDigests(verifier.Finish(), std::move(kept));
}

bool LauncherCoreWrapper::TakeVerifiedDigests(std::vector<std::optional<FileDigests>> verified,
                                              std::vector<std::optional<FileDigests>> kept) {
  verified_digests_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    std::optional<FileDigests>& digests = kept[i] ? kept[i] : verified[i];
    if (!digests) return FailDownload(items_[i], kDownloadDigestMismatch);
    verified_digests_.push_back(std::move(*digests));
  }
  return true;
}

bool LauncherCoreWrapper::FailDownload(const UpdateItem& item, int code) {
  LOG_WRITE_AS(kWorkerFunction, log_level::kInfo, "download file failed: %d, %s", code, item.url.c_str());
  return FailWorker(code);
}

bool LauncherCoreWrapper::FailWorker(int code) {
  SetErrorDesc(kUpdateFailed, code, "");
  OnUpdateStatus(kUpdateFailed, 0, 0, 0);
  return false;
}

bool LauncherCoreWrapper::InstallPass(const std::stop_token& stop) {
  std::vector<InstalledCopy> copies;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (stop.stop_requested()) return false;
    const UpdateItem& item = items_[i];
    const std::wstring source = item_path(update_dir_, item.name);
    ensure_parent_directory(item.local_path);
    if (is_package(item.name)) {
      LOG_WRITE_W_AS(kWorkerFunction, log_level::kInfo, L"unzip file: %ls", item.name.c_str());
      if (!UnzipPackage(item.name, PackageDestination(item))) {
        LOG_WRITE_W_AS(kWorkerFunction, log_level::kInfo, L"unzip file failed: %ls", item.name.c_str());
        return FailWorker(kPackageUnreadable);
      }
      RememberUnpackedPackage(item);
    } else if (platform::copy_file(source, item.local_path, true)) {
      if (auto stat = platform::file_stat(item.local_path))
        copies.push_back({item.local_path, *stat, verified_digests_[i]});
    } else {
      const int error = platform::last_error();
      LOG_WRITE_AS(kWorkerFunction, log_level::kInfo, "CopyFile file failed: %d", error);
      return FailWorker(error);
    }
  }
  RememberInstalledCopies(copies);
  return true;
}

void LauncherCoreWrapper::RememberInstalledCopies(const std::vector<InstalledCopy>& copies) const {
  // Written at a moment before the stats taken now: a copy that changed since the stat taken
  // right after it is left out, and one changed shortly before that moment is not settled.
  DigestCache cache(DigestCache::Clock::now());
  for (const InstalledCopy& copy : copies)
    if (platform::file_stat(copy.path) == copy.stat) cache.Remember(copy.path, {copy.stat, copy.digests});
  cache.KeepSettled(DigestCache::Load(digest_cache_));
  cache.Save(digest_cache_);
}

bool LauncherCoreWrapper::UnzipPackage(const std::wstring& name, const std::wstring& destination) {
  return ZipExtractor::ExtractAll(item_path(update_dir_, name), destination);
}

const std::wstring& LauncherCoreWrapper::PackageDestination(const UpdateItem& item) const {
  return item.tp == 1 ? third_party_path_ : exe_dir_;
}

std::optional<platform::DiskSpace> LauncherCoreWrapper::QueryDiskSpace(const std::wstring& folder) const {
  return platform::disk_space(folder);
}

bool LauncherCoreWrapper::HasRoomToWrite(bool before_download) {
  SpaceNeeds needs([this](const std::wstring& folder) { return QueryDiskSpace(folder); });
  for (const UpdateItem& item : items_) {
    const std::wstring downloaded = item_path(update_dir_, item.name);
    // A download deletes a stale copy and its .part before it starts; a complete copy of the
    // listed size is either kept or replaced by as many bytes.
    if (before_download)
      needs.AddAfterDeleting(update_dir_, item.size, add_sizes(size_of(downloaded), size_of(downloaded + L".part")));
    if (is_package(item.name))
      AddUnpackNeeds(needs, item, before_download);
    else
      needs.AddReplacing(get_parent_path(item.local_path), before_download ? item.size : size_of(downloaded),
                         size_of(item.local_path));
  }
  const std::optional<SpaceNeeds::Shortfall> shortfall = needs.FindShortfall();
  if (!shortfall) return true;
  LOG_WRITE_W_AS(kWorkerFunction, log_level::kError, L"not enough disk space: need %lld %ls, free %llu %ls in %ls",
                 static_cast<long long>(shortfall->need), shortfall->unit,
                 static_cast<unsigned long long>(shortfall->available), shortfall->unit, shortfall->folder.c_str());
  return FailWorker(kInsufficientDiskSpace);
}

void LauncherCoreWrapper::AddUnpackNeeds(SpaceNeeds& needs, const UpdateItem& item, bool before_download) const {
  const std::wstring archive = item_path(update_dir_, item.name);
  // Before the download pass only a complete copy left by an earlier run has a directory to read;
  // the install pass looks again.
  if (before_download && size_of(archive) != item.size) return;
  const auto files = ZipExtractor::ListFiles(archive);
  if (!files) return;
  const std::wstring& destination = PackageDestination(item);
  for (const ZipExtractor::FileEntry& file : *files)
    needs.AddReplacing(destination, static_cast<std::int64_t>(file.size), size_of(item_path(destination, file.name)));
}

// Narrowing the update list to what must be fetched: stray TP files at the drive root, the
// choice between full packages and single files, and the files already in place.
#include <algorithm>
#include <vector>

#include "launcher_core/drive_root.h"
#include "launcher_core/installed_files_check.h"
#include "launcher_core/launcher_core.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "tq_common/directory_helper.h"
#include "tq_common/file_helper.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"

namespace {

constexpr std::wstring_view kProductPackage = L"product.zip";
constexpr std::wstring_view kThirdPartyPackage = L"third_party.zip";

bool contains(const std::wstring& text, std::wstring_view part) { return text.find(part) != text.npos; }

bool is_empty_directory(const std::wstring& dir) {
  std::vector<std::wstring> entries;
  return list_files(dir, entries, false, nullptr, false) && entries.empty();
}

// Whether `path` holds a real stray copy of the item's file: the file itself (never a link to
// one) with the item's MD5, and its SHA-256 when the list gives one. Anything else there is
// someone else's, whatever the list names.
bool is_stray_copy(const UpdateItem& item, const std::wstring& path) {
  if (!platform::is_regular_file(path)) return false;
  const std::optional<FileDigests> digests = item_file_digests(item, path);
  return digests && is_item_file(item, *digests);
}

bool is_named(const UpdateItem& item, std::wstring_view name) { return equals_ignoring_case(item.name, name); }

// The first item named `package` (ignoring case), or the end.
template <typename Items>
auto find_package(Items& items, std::wstring_view package) {
  return std::find_if(items.begin(), items.end(), [&](const UpdateItem& item) { return is_named(item, package); });
}

// True when an item that passes `test` has its file in `dir`.
template <typename Test>
bool any_file_in(const std::vector<UpdateItem>& items, const std::wstring& dir, const Test& test) {
  return std::any_of(items.begin(), items.end(), [&](const UpdateItem& item) {
    return test(item) && platform::file_exists(item_path(dir, item.name));
  });
}

// The first item named `package`, when no other item passes `test`; none otherwise, or when the
// list does not name it.
template <typename Test>
const UpdateItem* lone_package(const std::vector<UpdateItem>& items, std::wstring_view package, const Test& test) {
  const auto it = find_package(items, package);
  const bool others = std::any_of(items.begin(), items.end(),
                                  [&](const UpdateItem& item) { return !is_named(item, package) && test(item); });
  return it == items.end() || others ? nullptr : &*it;
}

// Removes the first item named `package`; true when there was one.
bool remove_package(std::vector<UpdateItem>& items, std::wstring_view package) {
  const auto it = find_package(items, package);
  if (it == items.end()) return false;
  items.erase(it);
  return true;
}

}  // namespace

void LauncherCoreWrapper::RemoveStrayThirdPartyFiles() {
  if (is_drive_root(exe_dir_) || product_type_ == "2") return;
  const std::wstring root = drive_root_of(exe_dir_);
  for (const UpdateItem& item : items_) {
    if (item.tp != 1) continue;
    const std::wstring path = item_path(root, item.name);
    if (!is_stray_copy(item, path) || !platform::delete_file(path)) continue;
    const std::wstring parent = get_parent_path(path);
    if (!is_drive_root(parent) && is_empty_directory(parent)) clear_directory(parent, true);
  }
}

bool LauncherCoreWrapper::ScanThirdPartyFiles() {
  if (!HasThirdPartyPath() || !platform::file_exists(third_party_path_) ||
      equals_ignoring_case(third_party_path_, exe_dir_))
    return false;
  std::vector<std::wstring> files;
  std::wstring unreadable;
  if (!list_files(third_party_path_, files, true, nullptr, true, &unreadable)) {
    // A walk that failed proves nothing about the folder: it stays, and keeps taking the TP items.
    LOG_WRITE_W(log_level::kError, L"cannot read the TP directory at [%ls] error[%d]", unreadable.c_str(),
                platform::last_error());
    return true;
  }
  if (!files.empty()) return true;
  clear_directory(third_party_path_, true);
  return false;
}

bool LauncherCoreWrapper::FilterThirdPartyPackage() {
  if (!HasThirdPartyPath()) return true;
  const bool local = ScanThirdPartyFiles();
  const bool present = any_file_in(items_, exe_dir_, [](const UpdateItem& item) { return item.tp == 1; });
  const bool packaged = (present || local) && remove_package(items_, kThirdPartyPackage);
  if (!packaged)
    std::erase_if(items_, [](const UpdateItem& item) { return item.tp == 1 && !contains(item.name, L".zip"); });
  if (local) {
    for (UpdateItem& item : items_)
      if (item.tp == 1) item.local_path = item_path(third_party_path_, item.name);
  }
  return present;
}

bool LauncherCoreWrapper::FilterProductPackage() {
  if (!HasThirdPartyPath()) return true;
  // The launcher's own files prove nothing: a bare launcher has them too.
  const auto tells_installation = [&](const UpdateItem& item) {
    return item.tp == 0 && !is_named(item, L"getmacaddress.bat") && !is_named(item, L"launcher.exe") &&
           (launcher_exe_name_.empty() || !is_named(item, launcher_exe_name_));
  };
  const bool present = any_file_in(items_, exe_dir_, tells_installation);
  // A list of the package alone leaves no file beside the executable to tell an installation by
  // (unlike the TP package, which fills the TP directory): the record of its unpacking tells.
  const UpdateItem* lone = lone_package(items_, kProductPackage, tells_installation);
  const bool unpacked = lone != nullptr && IsPackageUnpacked(*lone);
  const bool packaged = (present || unpacked) && remove_package(items_, kProductPackage);
  if (!packaged)
    std::erase_if(items_, [](const UpdateItem& item) { return item.tp == 0 && !contains(item.name, kProductPackage); });
  return present;
}

std::optional<FileDigests> LauncherCoreWrapper::ReadInstalledDigests(const UpdateItem& item) const {
  return item_file_digests(item, item.local_path);
}

bool LauncherCoreWrapper::IsCurrent(const UpdateItem& item, const std::optional<FileDigests>& local,
                                    const HotUpdates& hot) const {
  if (!local) return false;
  // A file with the listed MD5 but another SHA-256 is no hot update either: it stays to be replaced.
  if (equals_ignoring_case(local->md5, item.md5)) return is_item_file(item, *local);
  return hot.Names(item.name, local->md5);
}

int LauncherCoreWrapper::ComputeUpdateSize() {
  const auto read = [this](const UpdateItem& item) { return ReadInstalledDigests(item); };
  const InstalledFilesCheck check = check_installed_files(items_, digest_cache_, read);
  LOG_WRITE(log_level::kInfo, "checked %zu installed files, read %zu", items_.size(), check.files_read);
  const HotUpdates hot = HotUpdates::Load(config_ini_);
  bool has_tp = false;
  std::vector<UpdateItem> kept;
  for (size_t i = 0; i < items_.size(); ++i) {
    UpdateItem& item = items_[i];
    has_tp = has_tp || item.tp == 1;
    if (IsCurrent(item, check.digests[i], hot)) continue;
    need_bytes_ = add_sizes(need_bytes_, item.size);
    kept.push_back(std::move(item));
  }
  items_ = std::move(kept);
  platform::write_profile_string(config_ini_, L"General", L"CustomModulePath", has_tp ? L"1" : L"0");
  return need_bytes_ > 0 ? 3 : 0;
}

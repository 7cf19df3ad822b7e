/*
 * Sets up the engine's settings and paths, clears its state between update attempts, and keeps
 * small records in config.ini. InitSettings has to run first, because the path of config.ini is
 * empty until then. ResetUpdate and the destructor both stop the worker thread before the fields
 * it uses are cleared or destroyed. The virtual notifications do nothing here and leave the
 * reaction to a derived class.
 */
#include "launcher_core/launcher_core.h"

#include <json/value.h>

#include <optional>

#include "launcher_core/hot_updates.h"
#include "launcher_core/json_members.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "tq_common/path_helper.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"

namespace {

constexpr std::wstring_view kUnpackedPackages = L"Packages";

}  // namespace

LauncherCoreWrapper::LauncherCoreWrapper() = default;

LauncherCoreWrapper::~LauncherCoreWrapper() {
  // The worker hands its stop token to every download, so this request ends the transfer under
  // way and every later one until the worker has ended; the jthread member then joins it.
  update_thread_.request_stop();
}

std::string LauncherCoreWrapper::GetVersionHeader() const {
  // The string returned by BuildHeader lives until the end of the full expression, so its c_str()
  // stays valid while the text is formatted.
  return string_format("%s\r\nversion:%d\r\nplatform:%d\r\n", ServiceConfig::Get().BuildHeader(product_type_).c_str(),
                       version_, product_id_);
}

void LauncherCoreWrapper::OnUpdateStatus(std::int32_t /*code*/, std::int64_t /*file_total*/,
                                         std::int64_t /*file_done*/, std::int64_t /*speed*/) {}

std::wstring LauncherCoreWrapper::GetUpdateProcessArgs() const { return {}; }

void LauncherCoreWrapper::OnUpdateListFiltered() {}

bool LauncherCoreWrapper::InitSettings(const std::string& settings) { return InitSettings(settings, get_module_dir()); }

bool LauncherCoreWrapper::InitSettings(const std::string& settings, const std::wstring& exe_dir) {
  const std::optional<Json::Value> json = parse_json(settings);
  if (!json) return false;
  // From here on each field is overwritten: a missing or mistyped member sets 0 or an empty string
  // and does not keep the value of an earlier call.
  version_ = int_member(*json, "version");
  product_id_ = int_member(*json, "product_id");
  product_type_ = string_member(*json, "product_type");
  base_channel_ = string_member(*json, "base_channel");
  retry_times_ = int_member(*json, "retry_times");
  launcher_exe_name_ = utf8_to_wide(string_member(*json, "vxlauncer_exe"));
  third_party_path_ = utf8_to_wide(string_member(*json, "third_party_path"));
  update_list_key_ = string_member(*json, "update_list_key");

  exe_dir_ = exe_dir;
  // Joining an empty name leaves the trailing separator, so a file name can be appended to
  // update_dir_ directly.
  update_dir_ = join_path(join_path(exe_dir_, L"update"), L"");
  const std::wstring config_dir = join_path(exe_dir_, L"config");
  config_ini_ = join_path(config_dir, L"config.ini");
  digest_cache_ = join_path(config_dir, L"digest_cache");
  platform::create_directories(config_dir);
  update_exe_path_ = join_path(exe_dir_, L"__update__.exe");
  self_path_ = join_path(exe_dir_, get_file_name(get_module_path()));
  platform::create_directories(update_dir_);
  if (HasThirdPartyPath()) platform::create_directories(third_party_path_);
  // A copy left by an earlier self-replacement; when this process is that copy, the deletion
  // fails and it stays.
  platform::delete_file(update_exe_path_);
  return true;
}

void LauncherCoreWrapper::ResetUpdate() {
  // join() throws on a thread object that has no thread, as before the first update. Once it
  // returns, no worker can write the fields reset below, which no lock guards. The worker must not
  // call this itself, as it would be joining its own thread.
  if (update_thread_.joinable()) {
    update_thread_.request_stop();
    update_thread_.join();
  }
  status_ = -1;
  need_bytes_ = 0;
  done_bytes_ = 0;
  error_desc_.clear();
  items_.clear();
  list_version_ = 0;
  list_refused_ = false;
}

bool LauncherCoreWrapper::IsInstallPending() const {
  return platform::read_profile_int(config_ini_, L"Install", L"flag", 0) == 0;
}

std::int32_t LauncherCoreWrapper::InstalledRelease() const {
  return platform::read_profile_int(config_ini_, L"Install", L"release", 0);
}

bool LauncherCoreWrapper::HasThirdPartyPath() const { return !third_party_path_.empty(); }

bool LauncherCoreWrapper::IsHotUpdated(const std::wstring& name, const std::wstring& md5) const {
  // Loads the whole section on every call; a check over many files should load HotUpdates once and
  // call Names on it.
  return HotUpdates::Load(config_ini_).Names(name, md5);
}

bool LauncherCoreWrapper::IsPackageUnpacked(const UpdateItem& package) const {
  const std::wstring md5 = platform::read_profile_string(config_ini_, kUnpackedPackages, package.name, L"");
  // A package without a record reads as empty, and the first test keeps that from matching an item
  // whose own MD5 is empty.
  return !md5.empty() && equals_ignoring_case(md5, package.md5);
}

void LauncherCoreWrapper::RememberUnpackedPackage(const UpdateItem& package) const {
  // The key is the package name, so a newer package of the same name replaces the record, and the
  // former MD5 no longer counts as unpacked.
  platform::write_profile_string(config_ini_, kUnpackedPackages, package.name, package.md5);
}

void LauncherCoreWrapper::SetGrayState(int flag) {
  const std::wstring text = std::to_wstring(flag);
  platform::write_profile_string(config_ini_, L"AutoUpdate", L"GrayState", text);
  platform::write_profile_string(config_ini_, L"AutoUpdate", L"GrayUpdate", text);
}

std::string LauncherCoreWrapper::GetUpdateContent() const { return update_content_; }

std::string LauncherCoreWrapper::GetErrorDesc() const { return error_desc_; }

void LauncherCoreWrapper::SetErrorDesc(int scene, int code, const std::string& desc) {
  // Scene 1001 is the worker's failure status and lies outside IsErrorCode's range, hence the
  // separate test. Scene 6 with code 28 begins the text "scene[6]code[28]", while a result such as
  // 0 or 3 leaves an earlier error readable.
  if (IsErrorCode(scene) || scene == 1001)
    error_desc_ = string_format("scene[%d]code[%d]desc[%s]", scene, code, desc.c_str());
}

bool LauncherCoreWrapper::IsErrorCode(int code) { return code >= 5 && code <= 9; }

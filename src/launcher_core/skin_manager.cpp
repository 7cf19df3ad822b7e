#include "launcher_core/skin_manager.h"

#include <optional>
#include <string_view>

#include <json/value.h>

#include "launcher_core/json_members.h"
#include "launcher_core/zip_extractor.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/shortcut.h"
#include "tq_common/curl/http_helper.h"
#include "tq_common/file_helper.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/path_helper.h"
#include "tq_common/service_config.h"
#include "tq_common/service_config_products.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"
#include "tq_common/wait_settings.h"
#include "tq_common/xmd5.h"

namespace {

constexpr const wchar_t* kUpdatePackage = L"skinex.zip";
constexpr const wchar_t* kInstallPackage = L"skinun.zip";
constexpr const wchar_t* kLogoFile = L"logo.ico";
// The profile functions' buffers of the original: 256 characters, the terminator included.
constexpr size_t kNameBuffer = 256;
// The storage service answers a missing object with an error document naming this code.
constexpr std::string_view kNoSuchKey = "NoSuchKey";
// Product type whose installations have no desktop shortcut or tray name of their own.
constexpr std::string_view kNoBrandingProduct = "1";

int request_limit_seconds() { return static_cast<int>(wait_settings().request_limit.count()); }

// Writes `bytes` through a fresh temporary file renamed into place, so `path` is either the old
// file or the whole new one, and nothing planted beside it is written through.
bool replace_file(const std::wstring& path, const std::string& bytes) {
  platform::AtomicFile out(platform::native_path(path));
  return out.Write(bytes) && out.Commit(true);
}

// Whether a digest (hex, any case) is the expected one; an empty one never is.
bool same_digest(const std::wstring& actual, const std::string& expected) {
  return !actual.empty() && !expected.empty() && equals_ignoring_case(actual, utf8_to_wide(expected));
}

std::string md5_of(const std::string& bytes) {
  char hex[32];
  xmd5_hex(hex, bytes.data(), bytes.size());
  return std::string(hex, sizeof hex);
}

void delete_if_exists(const std::wstring& path) {
  if (platform::file_exists(path)) platform::delete_file(path);
}

}  // namespace

void SkinManager::Init(const std::string& init_text, const std::wstring& default_name) {
  Init(init_text, default_name, get_module_dir());
}

void SkinManager::Init(const std::string& init_text, const std::wstring& default_name, const std::wstring& exe_dir) {
  const std::optional<Json::Value> init = parse_json(init_text);
  if (!init) return;
  req_channel_ = int_member(*init, "req_channel");
  busi_type_ = string_member(*init, "busi_type");
  channel_name_ = string_member(*init, "channel_name");
  product_type_ = string_member(*init, "product_type");
  app_id_ = string_member(*init, "app_id");
  skin_version_ = int_member(*init, "version");

  // The second PC client keeps its channel configuration in a folder of its own.
  const bool second_client = to_lower(busi_type_) == to_lower(product_identity("2").busi_type);
  channel_config_path_ = second_client ? join_path(join_path(exe_dir, L"resources"), L"channelconfig.cfg")
                                       : join_path(exe_dir, L"channelconfig.cfg");
  config_path_ = join_path(join_path(exe_dir, L"config"), L"config.ini");
  res_dir_ = join_path(exe_dir, L"res");
  if (!platform::is_directory(res_dir_)) platform::create_directories(res_dir_);
  logo_path_ = ResourceFile(kLogoFile);
  current_shortcut_name_ =
      platform::read_profile_string(channel_config_path_, L"shortcut", L"name", default_name, kNameBuffer);
  default_name_ = default_name;
  default_tray_name_ = default_name;
}

bool SkinManager::LoadSkin() {
  try {
    const ServiceConfig& service = ServiceConfig::Get();
    // Escaped as every query value is, so a channel name cannot add or end query fields.
    const std::string url = string_format("%s?packageName=%s", service.GetChannelPackageConfUrl().c_str(),
                                          http_helper::url_escape(channel_name_).c_str());
    const std::string header =
        string_format("%s\r\nversion:%d", service.BuildHeader(product_type_).c_str(), skin_version_);
    std::string body;
    http_helper::http_get_with_header(url, header, body, request_limit_seconds());
    LOG_WRITE(log_level::kInfo, "LoadSkin recv[%s][%s]", header.c_str(), body.c_str());
    if (!body.empty() && ParseData(body)) {
      DownloadUpdateSkin();
      DownloadInstallUninstallSkin();
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool SkinManager::ParseData(const std::string& reply) {
  bool result = false;
  const std::optional<Json::Value> root = parse_json(reply);
  if (!root) {
    LOG_WRITE(log_level::kError, "parse data failed");
  } else if (root->isObject() && (*root)["success"].isBool() && (*root)["success"].asBool()) {
    if (!(*root)["retData"].isNull()) {
      const Json::Value& data = object_member(*root, "retData");
      update_bag_url_ = string_member(data, "updateBagPath");
      update_bag_md5_ = string_member(data, "updateBagMd5");
      install_bag_url_ = string_member(data, "installUninstallBagPath");
      install_bag_md5_ = string_member(data, "installUninstallBagMd5");
      shortcut_name_ = utf8_to_wide(string_member(data, "shortcutName"));
      tray_name_ = utf8_to_wide(string_member(data, "trayName"));
      result = true;
    }
  } else {
    LOG_WRITE(log_level::kError, "ret failed");
  }
  // No packages (also after a failed reply): back to the default branding.
  if (update_bag_url_.empty() && install_bag_url_.empty()) {
    DeleteSkinPackages();
    DeleteLogo();
  }
  return result;
}

bool SkinManager::DownloadUpdateSkin() { return DownloadSkin(kUpdatePackage, update_bag_url_, update_bag_md5_, true); }

bool SkinManager::DownloadInstallUninstallSkin() {
  return DownloadSkin(kInstallPackage, install_bag_url_, install_bag_md5_, false);
}

bool SkinManager::DownloadSkin(const wchar_t* name, const std::string& url, const std::string& md5,
                               bool refuse_no_such_key) {
  const std::wstring archive = ResourceFile(name);
  if (url.empty() || IsPackageCurrent(archive, md5)) return true;
  std::string body;
  http_helper::http_get(url, body, request_limit_seconds());
  if (body.empty()) return false;
  if (refuse_no_such_key && body.find(kNoSuchKey) != std::string::npos) {
    LOG_WRITE(log_level::kError, "recv error[%s]", body.c_str());
    return false;
  }
  const std::string actual = md5_of(body);
  if (!same_digest(utf8_to_wide(actual), md5)) {
    LOG_WRITE(log_level::kError, "md5 error[%s] expected[%s] received[%s]", url.c_str(), md5.c_str(), actual.c_str());
    return false;
  }
  if (replace_file(archive, body)) ExtractLogo(archive);
  return true;
}

bool SkinManager::IsPackageCurrent(const std::wstring& path, const std::string& expected_md5) const {
  return platform::file_exists(path) && same_digest(file_fingerprint(path, get_file_size(path)), expected_md5);
}

bool SkinManager::ExtractLogo(const std::wstring& archive) {
  if (!platform::file_exists(archive)) return true;
  if (!ZipExtractor::ExtractMatching(archive, kLogoFile, res_dir_)) {
    LOG_WRITE(log_level::kError, "unzip logo error");
    DeleteLogo();
    return true;
  }
  delete_if_exists(GetLogoPath());
  const std::wstring copy_name = random_string(5) + L".ico";
  // A package without logo.ico leaves no copy, and the shortcut then goes without an icon.
  platform::copy_file(ResourceFile(kLogoFile), ResourceFile(copy_name), true);
  logo_path_ = ResourceFile(copy_name);
  platform::write_profile_string(config_path_, L"skin", L"logo", copy_name);
  return true;
}

void SkinManager::DeleteSkinPackages() const {
  delete_if_exists(ResourceFile(kUpdatePackage));
  delete_if_exists(ResourceFile(kInstallPackage));
}

void SkinManager::DeleteLogo() const {
  delete_if_exists(GetLogoPath());
  delete_if_exists(ResourceFile(kLogoFile));
}

std::wstring SkinManager::GetLogoPath() const {
  // Anyone who can edit config.ini could otherwise name a file outside res/ to be deleted.
  const std::wstring name = platform::read_profile_string(config_path_, L"skin", L"logo", L"", kNameBuffer);
  return is_plain_file_name(name) ? ResourceFile(name) : std::wstring();
}

bool SkinManager::ApplyShortcut() {
  if (product_type_ == kNoBrandingProduct) return true;
  const std::wstring common_desktop = get_common_desktop_dir();
  const std::wstring user_desktop = get_desktop_dir();
  const std::wstring target = get_module_path();
  // A name that would reach outside the desktop (the server's or a recorded one) names no
  // shortcut: the new one takes the default name, and nothing is deleted under the old one.
  if (!is_plain_file_name(shortcut_name_)) shortcut_name_ = default_name_;
  // An unknown folder would otherwise put the path at the file system's root.
  if (!user_desktop.empty()) platform::delete_own_shortcut(shortcut_path(user_desktop, shortcut_name_), target);
  if (!common_desktop.empty() && ReplaceShortcut(common_desktop, target))
    platform::write_profile_string(channel_config_path_, L"shortcut", L"name", shortcut_name_);
  return true;
}

bool SkinManager::ReplaceShortcut(const std::wstring& desktop, const std::wstring& target) const {
  const std::wstring file = shortcut_path(desktop, shortcut_name_);
  platform::delete_own_shortcut(file, target);
  if (is_plain_file_name(current_shortcut_name_))
    platform::delete_own_shortcut(shortcut_path(desktop, current_shortcut_name_), target);
  // What is still there under the name is not the launcher's, and keeps its place.
  if (platform::file_exists(file)) return false;
  const std::wstring logo = GetLogoPath();
  const bool has_logo = !logo.empty() && platform::file_exists(logo);
  return create_shortcut(target, desktop.c_str(), shortcut_name_.c_str(), nullptr, nullptr, shortcut_name_.c_str(),
                         0, 1, has_logo ? logo.c_str() : nullptr);
}

bool SkinManager::ApplyTrayName() {
  if (product_type_ == kNoBrandingProduct) return true;
  if (tray_name_.empty()) tray_name_ = default_tray_name_;
  platform::write_profile_string(channel_config_path_, L"tray", L"name", tray_name_);
  return true;
}

std::wstring SkinManager::ResourceFile(std::wstring_view name) const { return join_path(res_dir_, name); }

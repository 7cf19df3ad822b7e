// The update query: is an update due, and of which kind?
#include <optional>

#include "launcher_core/launcher_core.h"
#include "launcher_core/request_retry.h"
#include "launcher_core/version_reply.h"
#include "platform/profile.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

namespace {

// update_content_ while the local files are checked against the list.
constexpr std::wstring_view kLocalCheckText = L"检测到本地文件需要升级，系统已自动为您升级， 完成后将重启客户端。";
// update_content_ during a local upgrade test against a configured list.
constexpr std::wstring_view kOverrideText = L"正式服本地测试升级";

// Buffers of the config.ini values, in characters.
constexpr size_t kXmlUrlBuffer = 10240;
constexpr size_t kFlagBuffer = 256;

}  // namespace

int LauncherCoreWrapper::CheckUpdate() {
  ResetUpdate();
  is_gray_update_ = 0;
  const int result = InitUpdate();
  // Should this installation ever need the copy for the same release again (files lost), that
  // is no repetition of a hand-over that could not complete it.
  if (result == 0) ForgetCompletedHandOver();
  return result;
}

int LauncherCoreWrapper::InitUpdate() {
  // The channel goes in unescaped, as the version service expects it.
  const std::string url = string_format(
      "%s?channel=%s", ServiceConfig::Get().GetUpgradeUrl(static_cast<unsigned>(retry_times_)).c_str(),
      base_channel_.c_str());
  const std::string header = GetVersionHeader();
  int result = CheckXmlUrlOverride();
  if (result == -1) {
    std::string response;
    std::optional<VersionReply> reply;
    if (const int code = get_with_retry(url, header, response); code != 0) {
      LOG_WRITE(log_level::kError, "InitUpdate ERROR: %d, url[%s]header[%s]recv[%s]", code, url.c_str(),
                header.c_str(), response.c_str());
      result = 5;
    } else if (reply = read_version_reply(response); !reply) {
      LOG_WRITE(log_level::kError, "[update] parse data failed: %s", response.c_str());
      result = 7;
    } else {
      LOG_WRITE(log_level::kInfo, "InitUpdate: %s", response.c_str());
      result = ApplyVersionReply(*reply);
    }
  }
  SetErrorDesc(result, result, {});
  return result;
}

int LauncherCoreWrapper::ApplyVersionReply(const VersionReply& reply) {
  if (reply.version < version_ || reply.meta_xml.empty()) return 0;
  xml_url_ = reply.meta_xml;
  announced_version_ = reply.version;
  if (reply.is_update) {
    platform::delete_profile_section(config_ini_, L"hot_update");
    update_content_ = reply.content;
    return AsRegularUpdate(InitUpdateList(xml_url_));
  }
  if (CheckAutoUpdateFlag()) return 0;
  update_content_ = wide_to_utf8(kLocalCheckText);
  return InitUpdateList(xml_url_);
}

int LauncherCoreWrapper::AsRegularUpdate(int result) const {
  return result == 3 && !IsInstallPending() ? 1 : result;
}

int LauncherCoreWrapper::CheckXmlUrlOverride() {
  const std::wstring url = platform::read_profile_string(config_ini_, L"General", L"xml_url", L"", kXmlUrlBuffer);
  if (url.empty()) return -1;
  xml_url_ = ansi_to_utf8(wide_to_ansi(url));
  announced_version_ = 0;  // a local test names no release
  update_content_ = wide_to_utf8(kOverrideText);
  platform::delete_profile_section(config_ini_, L"hot_update");
  return AsRegularUpdate(InitUpdateList(xml_url_));
}

bool LauncherCoreWrapper::CheckAutoUpdateFlag() {
  const std::wstring flag = platform::read_profile_string(config_ini_, L"AutoUpdate", L"flag", L"", kFlagBuffer);
  if (flag.empty()) return false;
  const std::wstring expected = utf8_to_wide(md5_hex(string_format("launcher_%d", version_).c_str()));
  if (equals_ignoring_case(flag, expected)) return true;
  if (!ServiceConfig::Get().IsTestEnv()) return false;
  platform::write_profile_string(config_ini_, L"AutoUpdate", L"flag", expected);
  return true;
}

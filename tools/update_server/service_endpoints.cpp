/*
 * Chooses the reply for one request by its method and the end of its path. Answer tries the
 * upgrade paths, the channel-package path and the report path in turn, and takes what is left as a
 * release file name. The two API kinds share AnswerApi, which lets the header check decide between
 * the configured reply and a 401; reports go through the report check instead. Both note their
 * outcome in the caller's record, whose headers and https flag must be filled in beforehand. The
 * methods are const and keep nothing between requests.
 */
#include "service_endpoints.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include <json/value.h>
#include <json/writer.h>

#include "platform/file_system.h"
#include "tq_common/file_helper.h"
#include "tq_common/string_helper.h"

namespace update_server {
namespace {

constexpr std::array<std::string_view, 2> kUpgradePaths{"/kd-version/version/upgrade",
                                                        "/netbar-api/version/upgrade"};
constexpr std::string_view kChannelPackagePath = "/kd-assist/channelPackageConf/getChannelPackageConf";
constexpr std::string_view kReportPath = "/log.gif";

// The smallest transparent GIF, the usual answer of a collection pixel.
constexpr unsigned char kPixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                    0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

Reply text_reply(int status, std::string text) { return Reply{status, std::move(text), "text/plain", {}, {}}; }

// The storage service's answer for an object it does not hold.
constexpr std::string_view kNoSuchKey =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Error><Code>NoSuchKey</Code><Message>The specified key does not exist.</Message></Error>";

Reply json_reply(int status, const Json::Value& body) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Reply{status, Json::writeString(builder, body), "application/json", {}, {}};
}

Reply refusal(int status, const std::string& problem) {
  Json::Value body;
  body["success"] = false;
  body["retCode"] = status;
  body["retMsg"] = problem;
  return json_reply(status, body);
}

bool is_upgrade(std::string_view path) {
  for (std::string_view end : kUpgradePaths)
    if (path.ends_with(end)) return true;
  return false;
}

// The file below `dir` that the request path names; nothing for a name with a ".." part.
std::optional<std::filesystem::path> release_file(const std::filesystem::path& dir, std::string_view path) {
  // relative_path drops the leading slash, so "/skin/a.zip" becomes "skin/a.zip"; joined as an
  // absolute path it would replace dir instead of extending it.
  const std::filesystem::path relative = std::filesystem::path(path).relative_path();
  if (dir.empty() || relative.empty()) return std::nullopt;
  for (const std::filesystem::path& part : relative)
    if (part == "..") return std::nullopt;
  std::error_code ignored;
  std::filesystem::path file = dir / relative;
  // A directory or a missing file ends here as nullopt; the error_code overload reports trouble as
  // false instead of throwing.
  if (!std::filesystem::is_regular_file(file, ignored)) return std::nullopt;
  return file;
}

Reply answer_file(const std::filesystem::path& dir, std::string_view path) {
  const std::optional<std::filesystem::path> file = release_file(dir, path);
  // Opening the file here turns one that exists but cannot be read into a 404 before a 200 is
  // promised.
  if (!file || !std::ifstream(*file, std::ios::binary).is_open())
    return Reply{404, std::string(kNoSuchKey), "application/xml", {}, {}};
  return Reply{200, {}, "application/octet-stream", {}, *file};
}

// URL and MD5 of the release file `name` as the channel-package reply names a package.
void describe_package(const std::string& base, const std::filesystem::path& dir, const std::string& name,
                      Json::Value& url, Json::Value& md5) {
  url = name.empty() ? "" : base + name;
  // The added slash gives release_file the same form of name as a request path, so the MD5 comes
  // from the lookup answer_file uses.
  const std::optional<std::filesystem::path> file = name.empty() ? std::nullopt : release_file(dir, "/" + name);
  md5 = file ? wide_to_utf8(file_md5(platform::wide_path(*file))) : "";
}

// The channel-package reply for the release files of `skin`, on the base URL of `request`.
Reply skin_reply(const SkinPackages& skin, const httplib::Request& request, const ServerConfig& config, bool https) {
  // The Host header brings the address and port the client used, so the package URLs lead back
  // there. The MD5s are worked out anew for each such reply, so a replaced release file shows up
  // at once.
  const std::string base = (https ? "https://" : "http://") + request.get_header_value("Host") + "/";
  Json::Value body;
  body["success"] = true;
  Json::Value& data = body["retData"];
  describe_package(base, config.release_dir, skin.update, data["updateBagPath"], data["updateBagMd5"]);
  describe_package(base, config.release_dir, skin.install, data["installUninstallBagPath"],
                   data["installUninstallBagMd5"]);
  data["shortcutName"] = skin.shortcut_name;
  data["trayName"] = skin.tray_name;
  return json_reply(200, body);
}

}  // namespace

ServiceEndpoints::ServiceEndpoints(std::string sign_salt, std::string report_key)
    : header_check_(std::move(sign_salt)), report_check_(std::move(report_key)) {}

Reply ServiceEndpoints::Answer(const httplib::Request& request, const ServerConfig& config, std::int64_t now_ms,
                               RecordedRequest& record) const {
  if (request.method != "GET" && request.method != "HEAD") return text_reply(405, "method not allowed");
  const std::string_view path = request.path;
  if (is_upgrade(path)) return AnswerApi(config.upgrade, now_ms, record);
  // Both arms give a temporary Reply that lives until AnswerApi has returned its own copy.
  if (path.ends_with(kChannelPackagePath))
    return AnswerApi(config.skin ? skin_reply(*config.skin, request, config, record.https) : config.channel_package,
                     now_ms, record);
  if (path.ends_with(kReportPath)) return AnswerReport(request, record);
  return answer_file(config.release_dir, path);
}

Reply ServiceEndpoints::AnswerApi(const Reply& configured, std::int64_t now_ms, RecordedRequest& record) const {
  record.problem = header_check_.Problem(record, now_ms);
  return record.problem.empty() ? configured : refusal(401, record.problem);
}

Reply ServiceEndpoints::AnswerReport(const httplib::Request& request, RecordedRequest& record) const {
  // A parameter that was not sent reads as an empty string, so a request without project is
  // refused with "project is not vexa".
  ReportVerdict verdict = report_check_.Verify(request.get_param_value("project"), request.get_param_value("data"),
                                               request.get_param_value("ext"));
  record.problem = std::move(verdict.problem);
  record.payload = std::move(verdict.payload);
  if (!record.problem.empty()) return refusal(400, record.problem);
  // The image holds zero bytes, so the string is built from the array's bounds rather than as C
  // text, which would stop at the first one.
  return Reply{200, std::string(std::begin(kPixel), std::end(kPixel)), "image/gif", {}, {}};
}

}  // namespace update_server

/*
 * Turns requests and answers of the account-defence service into log lines. Init keys the fixed
 * rows by full URL, result code and step. A request is looked up by its event kind, which also
 * decides whether its JSON body is parsed for an extra text; an answer is looked up by its
 * description. Both are deciphered when a key is given, and exceptions stop here so that the
 * transfer goes on.
 */
#include "tq_common/log/event_log.h"

#include <json/json.h>

#include <memory>
#include <optional>
#include <span>

#include "tq_common/codec_helper.h"
#include "tq_common/log/event_log_tables.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/service_config.h"
#include "tq_common/string_helper.h"

namespace {

std::string ansi(std::wstring_view text) { return wide_to_ansi(text); }

std::unordered_map<int, std::string> ansi_names(std::span<const event_log_tables::CodeRow> rows) {
  std::unordered_map<int, std::string> names;
  for (const event_log_tables::CodeRow& row : rows) names.emplace(row.code, ansi(row.name));
  return names;
}

// The text after the last slash, the whole URL without one.
std::string_view url_tail(std::string_view url) {
  const size_t slash = url.rfind('/');
  return slash == url.npos ? url : url.substr(slash + 1);
}

bool has_key(const char* key) { return key != nullptr && *key != '\0'; }

std::optional<Json::Value> parse_object(const std::string& text) {
  try {
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // A body such as [1] parses but is refused, because jsoncpp throws when a named member is
    // looked up in an array.
    if (reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject()) return root;
  } catch (...) {
    // The JSON reader throws on absurd nesting: that body does not parse either.
  }
  return std::nullopt;
}

// A member that is missing or no number reads as 0.
int int_member(const Json::Value& object, const char* name) {
  // The const lookup yields a null value instead of inserting the member, and null converts to 0.
  // A string or a number beyond int fails the test below; 2.7 is cut to 2.
  const Json::Value& member = object[name];
  return member.isConvertibleTo(Json::intValue) ? member.asInt() : 0;
}

}  // namespace

EventLog& EventLog::Get() {
  // Constructed exactly once, even when threads race here.
  static EventLog instance;
  return instance;
}

void EventLog::Init() {
  try {
    const ServiceConfig& config = ServiceConfig::Get();
    // emplace keeps an existing entry, so the URL maps are emptied first; the two code maps are
    // replaced by assignment.
    url_names_.clear();
    url_kinds_.clear();
    for (const event_log_tables::UrlRow& row : event_log_tables::url_rows()) {
      const std::string url = config.GetDefenseUrl(row.api);
      url_kinds_.emplace(url, row.kind);
      // A row without a name, such as kHeartBeat, gets a kind but no description: its requests are
      // logged with empty parentheses, its answers not at all.
      if (!row.name.empty()) url_names_.emplace(url, ansi(row.name));
    }
    result_names_ = ansi_names(event_log_tables::result_rows());
    step_names_ = ansi_names(event_log_tables::step_rows());
  } catch (...) {
    // Out of memory at start-up: the log stays silent for what did not fit.
  }
}

void EventLog::CurlReqEvent(std::string_view url, std::string_view body, const char* key) {
  try {
    if (!enabled_) return;
    const auto kind = url_kinds_.find(url);
    if (kind == url_kinds_.end()) return;
    const std::string body_text = has_key(key) ? rc4_hex_decrypt(body, key) : std::string(body);
    const std::string extra = ExtraText(kind->second, body_text);
    // The whole line, body included, is joined as ANSI bytes and converted to UTF-8 once, at the
    // write.
    std::string line =
        "[" + ansi(L"请求接口") + "(" + std::string(url_tail(url)) + "):(" + UrlName(url) + ")] ";
    line += extra.empty() ? ansi(L"参数:") : extra + ansi(L"，参数:");
    line += body_text;
    // Passed through "%s" so that a percent sign in the body is not taken as a format.
    LOG_WRITE(log_level::kInfo, "%s", ansi_to_utf8(line).c_str());
  } catch (...) {
    // A log line is never worth failing the request that it describes.
  }
}

void EventLog::CurlRspEvent(std::string_view url, std::string_view response, const char* key, int code) {
  try {
    if (!enabled_) return;
    const std::string name = UrlName(url);
    if (name.empty()) return;
    // An answer that already reads as JSON came back in clear.
    const bool enciphered = has_key(key) && !response.starts_with('{');
    const std::string response_text = enciphered ? rc4_hex_decrypt(response, key) : std::string(response);
    // Only this prefix is converted to UTF-8; the answer's own bytes are appended below as they
    // are, and only when the transfer failed.
    std::string line = ansi_to_utf8("[" + ansi(L"接口响应") + "(" + std::string(url_tail(url)) + "):(" +
                                    name + ")]" + ansi(L"curl错误码:") + std::to_string(code));
    if (code != 0) line += wide_to_utf8_via_ansi(L"，内容: ") + response_text;
    LOG_WRITE(log_level::kInfo, "%s", line.c_str());
  } catch (...) {
    // As above.
  }
}

std::string EventLog::UrlName(std::string_view url) const {
  const auto name = url_names_.find(url);
  return name == url_names_.end() ? std::string() : name->second;
}

std::string EventLog::ResultName(int code) const {
  const auto name = result_names_.find(code);
  return name == result_names_.end() ? std::string() : name->second;
}

std::string EventLog::StepName(int step) const {
  const auto name = step_names_.find(step);
  return name == step_names_.end() ? std::to_string(step) : name->second;
}

std::string EventLog::ExtraText(int kind, const std::string& body) const {
  using namespace event_log_tables;
  // Other kinds return before any JSON is parsed. For kLoginTimeKind, {"step":1003,"time":250}
  // gives "防御模块数据解析耗时:250"; a step without a row shows its number, while a result code without a
  // row gives an empty text and the plain parameter line.
  if (kind != kLoginResultKind && kind != kLoginStepKind && kind != kLoginTimeKind) return {};
  const std::optional<Json::Value> json = parse_object(body);
  if (!json) return {};
  if (kind == kLoginResultKind) return ResultName(int_member(*json, "login_result"));
  if (kind == kLoginStepKind) return ResultName(int_member(*json, "result_ext"));
  return StepName(int_member(*json, "step")) + ansi(L"耗时:") + std::to_string(int_member(*json, "time"));
}

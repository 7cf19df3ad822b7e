/*
 * Keeps the identity given to Init and a queue of payloads, and turns each queued payload into one
 * GET request. Enqueue adds at the back and SendQueued takes from the front, both under the same
 * lock. Init has to come before SendQueued, since the URL it stores is the start of each request.
 */
#include "tq_common/reporter.h"

#include <utility>

#include "tq_common/codec_helper.h"
#include "tq_common/curl/http_helper.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/path_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"
#include "tq_common/wait_settings.h"

namespace {

// Read once, on first use; a function-local static is initialised exactly once even when
// threads race here.
const std::string& report_key() {
  static const std::string key(deployment::kReportKey);
  return key;
}

std::string running_file_version() {
  const std::wstring path = join_path(get_module_dir(), get_file_name(get_module_path()));
  return get_file_version(wide_to_ansi(path));
}

// `report_url` must already contain its "?" part, because both fields are appended with "&".
std::string report_request(const std::string& report_url, const std::string& payload) {
  // The check covers the raw payload, before Base64 and escaping change its bytes.
  const std::uint32_t check = crc32_text((payload + report_key()).c_str());
  // Base64 text may hold "+", "/" and "=", which a query could misread unless they are escaped.
  return report_url + "&data=" + http_helper::url_escape(base64_encode(payload, false)) +
         "&ext=" + std::to_string(check);
}

}  // namespace

Reporter& Reporter::Get() {
  static Reporter instance;
  return instance;
}

void Reporter::Init(const std::string& report_url, int version, const std::string& device_id,
                    const std::string& second_id, const char* third_id, const char* exe_version, const char* channel,
                    const char* app_id) {
  report_url_ = report_url;
  version_ = version;
  device_id_ = device_id;
  // "7" is stored as "0", while "42" is kept.
  second_id_ = second_id.size() < 2 ? "0" : second_id;
  exe_version_ = exe_version != nullptr ? exe_version : running_file_version();
  // A null here, or in the two lines below, leaves the member as it was.
  if (third_id != nullptr) third_id_ = third_id;
  if (channel != nullptr) channel_ = channel;
  if (app_id != nullptr) app_id_ = app_id;
  initialized_ = true;
}

void Reporter::Report(int /*kind*/, const std::string& /*message*/, const std::string& /*channel*/,
                      const std::string& /*file_version*/) {}

void Reporter::SendQueued() {
  std::lock_guard hold(lock_);
  while (!queue_.empty()) {
    const std::string payload = std::move(queue_.front());
    queue_.pop_front();
    std::string answer;
    http_helper::http_get(report_request(report_url_, payload), answer,
                          static_cast<int>(wait_settings().request_limit.count()));
    pause_for(wait_settings().report_spacing);
  }
}

void Reporter::Enqueue(std::string payload) {
  // Waits until a running drain has ended. The mutex is not recursive, so nothing called from
  // inside the drain may come back here on the same object.
  std::lock_guard hold(lock_);
  queue_.push_back(std::move(payload));
}

Reporter::Context Reporter::StoredContext() const {
  std::lock_guard hold(lock_);
  return {report_url_, second_id_, device_id_, exe_version_, channel_, app_id_, third_id_, version_, initialized_};
}

#include "tq_common/curl/http_helper.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "tq_common/curl/curl_handles.h"
#include "tq_common/curl/transfer_handle.h"
#include "tq_common/log/event_log.h"
#include "tq_common/string_helper.h"

namespace http_helper {
namespace {

struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};

size_t append_body(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// Each of CR and LF separates on its own, so CR LF leaves an empty piece that is skipped.
HeaderList header_list(std::string_view block) {
  HeaderList list;
  for (size_t start = 0; start < block.size();) {
    const size_t end = std::min(block.find_first_of("\r\n", start), block.size());
    if (end > start) {
      curl_slist* head = curl_slist_append(list.get(), std::string(block.substr(start, end - start)).c_str());
      if (head == nullptr) break;  // out of memory: the lines so far still go out
      if (!list) list.reset(head);
    }
    start = end + 1;
  }
  return list;
}

CURLcode perform_get(CURL* curl, const std::string& url, const curl_slist* headers, std::string& body,
                     int timeout_seconds) {
  if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeout_seconds));
  return curl_easy_perform(curl);
}

// The body-length variants' result: the response changes only after a successful transfer.
int take_body(CURLcode code, std::string& body, std::string& response) {
  if (code != CURLE_OK) return 0;
  response = std::move(body);
  return static_cast<int>(response.size());
}

}  // namespace

int http_get(const std::string& url, std::string& response, int timeout_seconds) {
  const EasyHandle curl(new_transfer_handle());
  EventLog::Get().CurlReqEvent(url, {}, nullptr);
  if (!curl) return 0;
  std::string body;
  const CURLcode code = perform_get(curl.get(), url, nullptr, body, timeout_seconds);
  // The body of a plain GET may be large or binary; the event log gets this text instead. The
  // log appends it to a UTF-8 line as it is, so it goes in as UTF-8 (ANSI text would be garbled
  // wherever the ANSI code page is not UTF-8).
  const std::string no_body = wide_to_utf8(L"Get接口不输出具体内容,根据curl的返回值判断是否正常");
  EventLog::Get().CurlRspEvent(url, no_body, nullptr, code);
  return take_body(code, body, response);
}

int http_get_with_header(const std::string& url, const std::string& header, std::string& response,
                         int timeout_seconds) {
  const EasyHandle curl(new_transfer_handle());
  if (!curl) return 0;
  const HeaderList headers = header_list(header);
  std::string body;
  return take_body(perform_get(curl.get(), url, headers.get(), body, timeout_seconds), body, response);
}

int http_get_with_header_code(const std::string& url, const std::string& header,
                              std::string& response, int timeout_seconds) {
  const EasyHandle curl(new_transfer_handle());
  if (!curl) return CURLE_FAILED_INIT;
  const HeaderList headers = header_list(header);
  return perform_get(curl.get(), url, headers.get(), response, timeout_seconds);
}

std::string url_escape(const std::string& text) {
  // Only escapes: the handle never transfers, so it needs none of a transfer's rules.
  const EasyHandle curl(curl_easy_init());
  if (!curl) return {};
  const std::unique_ptr<char, CurlFree> escaped(
      curl_easy_escape(curl.get(), text.data(), static_cast<int>(text.size())));
  return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace http_helper

#pragma once
// Readable log lines for the requests to the account-defence service. The HTTP client reports
// every request and every answer here; a line is written only for the URLs this log knows (the
// service's endpoints on the environment's API host, without a query), and nothing for any
// other URL. Texts are kept in the ANSI code page and written as UTF-8 at INFO.
//
// One process-wide object, created on first access. Init fills its tables once, after the
// service configuration is loaded (the URLs carry the environment's host); afterwards they are
// only read, so both entry points may run on any thread without a lock.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class EventLog {
 public:
  static EventLog& Get();

  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Fills the four tables; called once by the logger's set-up.
  void Init();

  // A request line for a known URL. `key` (may be null or empty) deciphers the body first.
  void CurlReqEvent(std::string_view url, std::string_view body, const char* key);
  // An answer line for a URL that has a description; `code` is the transfer's result code.
  void CurlRspEvent(std::string_view url, std::string_view response, const char* key, int code);

 private:
  // Looks a URL up without copying it into a string first.
  struct UrlHash {
    using is_transparent = void;
    size_t operator()(std::string_view url) const noexcept { return std::hash<std::string_view>{}(url); }
  };
  template <typename Value>
  using UrlMap = std::unordered_map<std::string, Value, UrlHash, std::equal_to<>>;

  EventLog() = default;
  ~EventLog() = default;

  std::string UrlName(std::string_view url) const;
  std::string ResultName(int code) const;
  std::string StepName(int step) const;
  std::string ExtraText(int kind, const std::string& body) const;

  bool enabled_ = true;
  UrlMap<std::string> url_names_;                      // full URL → description
  std::unordered_map<int, std::string> result_names_;  // result code → description
  std::unordered_map<int, std::string> step_names_;    // login step → description
  UrlMap<int> url_kinds_;                              // full URL → event kind
};

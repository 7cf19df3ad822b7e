#pragma once
// The collection server's check of a report request "log.gif?project=vexa&data=…&ext=…":
// project is "vexa", data is the Base64 (RFC 4648, "=" padding, one line) of the payload,
// and ext is the CRC-32 of the payload followed by the report check key, in decimal.
#include <string>

#include <utility>

namespace update_server {

struct ReportVerdict {
  std::string problem;  // empty when the report passes
  std::string payload;  // the decoded payload when it passes
};

class ReportCheck {
 public:
  // `key` is the deployment's report check key.
  explicit ReportCheck(std::string key) : key_(std::move(key)) {}

  // Checks the request's query, the values percent-decoded.
  ReportVerdict Verify(const std::string& project, const std::string& data, const std::string& ext) const;

 private:
  std::string key_;
};

}  // namespace update_server

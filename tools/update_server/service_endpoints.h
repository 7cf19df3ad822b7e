#pragma once
// What the local service answers at each path, standing in for every service the launcher
// talks to. Paths are matched by their end, so any base URL on 127.0.0.1 reaches them:
//   .../kd-version/version/upgrade, .../netbar-api/version/upgrade
//       the version-upgrade reply of the configuration, once the signed header block passes
//       (else 401 with the reason, noted in the record)
//   .../kd-assist/channelPackageConf/getChannelPackageConf
//       the channel-package (skin) reply, under the same header check; with the "skin"
//       configuration it names release files by the base URL the request came in by
//   .../log.gif   the report collection: 200 with a tiny image when project, data and ext
//       pass the report check (the decoded payload is noted in the record), else 400
//   anything else  the file of that relative name in the release directory; 404 with the
//       storage service's "NoSuchKey" error document when there is none, or when the name
//       climbs out of the directory
// Only GET and HEAD are served; other methods get 405.
#include <httplib.h>

#include <cstdint>
#include <string>

#include "report_check.h"
#include "reply.h"
#include "request_record.h"
#include "server_config.h"
#include "signed_header_check.h"

namespace update_server {

class ServiceEndpoints {
 public:
  ServiceEndpoints(std::string sign_salt, std::string report_key);

  // The reply to `request` under `config` with the clock at `now_ms`. Check results go into
  // `record` (its problem and payload).
  Reply Answer(const httplib::Request& request, const ServerConfig& config, std::int64_t now_ms,
               RecordedRequest& record) const;

 private:
  Reply AnswerApi(const Reply& configured, std::int64_t now_ms, RecordedRequest& record) const;
  Reply AnswerReport(const httplib::Request& request, RecordedRequest& record) const;

  SignedHeaderCheck header_check_;
  ReportCheck report_check_;
};

}  // namespace update_server

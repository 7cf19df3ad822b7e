#pragma once
// The check an API server makes of the signed header block: the lines reqChannel, appId,
// busiType, timeStamp and sign are present; reqChannel is 3; appId and busiType are the pair
// of one known product type; timeStamp (ms since 1970 UTC) lies within five minutes of the
// server's clock either way; and sign is the lower-case hex MD5 of "3", the signing salt and
// the time stamp in decimal. pingCode travels unsigned and is not required: libcurl leaves
// out a header line with an empty value, as the netbar types send without a code.
#include <cstdint>
#include <string>

#include "request_record.h"

namespace update_server {

class SignedHeaderCheck {
 public:
  // `salt` is the deployment's signing salt.
  explicit SignedHeaderCheck(std::string salt) : salt_(std::move(salt)) {}

  // Empty when the request's block passes at `now_ms`; else what is wrong, such as
  // "sign does not match".
  std::string Problem(const RecordedRequest& request, std::int64_t now_ms) const;

 private:
  std::string salt_;
};

}  // namespace update_server

#pragma once
// Per-path fault switches of the local service: ways to answer badly on purpose, so tests can
// drive a client through every failure it must survive. A path is the request's decoded path
// exactly ("/kd-version/version/upgrade", "/product.zip"); every endpoint honours them.
//
// JSON form, one object per path, every member optional:
//   "omit_content_length": true   the body goes out chunked, without Content-Length (HEAD too)
//                                 and without Range support
//   "ignore_range": true          a Range request gets the whole body with status 200
//   "status": N                   answer with status N instead
//   "redirect": "URL"             answer 302 with this Location (status may still override)
//   "drop_after": N               close the connection after N body bytes
//   "stall_ms": N                 wait N ms (ended early when the service stops) ...
//   "stall_after": N              ... after N body bytes instead of before answering
//   "body": "text"                send this body instead
//   "from_request": N             the switches hold from the N-th request for the path on (the
//                                 earlier ones are answered plainly); default 1: every request
#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "reply.h"

namespace update_server {

struct Fault {
  bool omit_content_length = false;
  bool ignore_range = false;
  std::optional<int> status;
  std::optional<std::string> redirect;
  std::optional<std::uint64_t> drop_after;
  std::chrono::milliseconds stall{0};
  std::optional<std::uint64_t> stall_after;
  std::optional<std::string> body;
  std::optional<std::uint64_t> from_request;

  // The reply with the status, redirect and body switches applied.
  Reply Apply(Reply reply) const;
  // Whether the stall happens before anything is sent.
  bool StallsBeforeAnswer() const { return stall.count() > 0 && !stall_after; }
};

class FaultSwitches {
 public:
  // Reads {"<path>": {switches}, ...}; nullopt with `error` set when a member is unknown or of
  // the wrong type.
  static std::optional<FaultSwitches> Parse(const Json::Value& json, std::string& error);

  // The switches of the `nth` request (counted from 1) for `path`; all off when it has none or
  // they hold only from a later request on.
  const Fault& For(std::string_view path, size_t nth) const;

 private:
  std::map<std::string, Fault, std::less<>> faults_;
};

}  // namespace update_server

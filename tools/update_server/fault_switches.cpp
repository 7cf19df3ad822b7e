/*
 * Turns a JSON object keyed by request path into a table of faults and applies them to replies.
 * Parse fills the table, For picks the entry that holds for one request, and Apply changes that
 * request's status, redirect and body. Apply leaves the delivery switches, such as stalls and
 * cut-offs, alone.
 */
#include "fault_switches.h"

#include <utility>

#include "json_object_reader.h"

namespace update_server {
namespace {

std::optional<Fault> parse_fault(const Json::Value& json, const std::string& path, std::string& error) {
  Fault fault;
  JsonObjectReader reader(json, "faults." + path);
  std::optional<std::uint64_t> stall_ms;
  reader.Bool("omit_content_length", fault.omit_content_length);
  reader.Bool("ignore_range", fault.ignore_range);
  reader.Int("status", fault.status, 100, 599);
  reader.Text("redirect", fault.redirect);
  reader.Count("drop_after", fault.drop_after);
  reader.Count("stall_ms", stall_ms);
  reader.Count("stall_after", fault.stall_after);
  reader.Text("body", fault.body);
  reader.Count("from_request", fault.from_request);
  reader.Count("stream_bytes", fault.stream_bytes);
  reader.Count("stated_length", fault.stated_length);
  // Asked only after all the getters, because a member no getter has named counts as unknown.
  error = reader.Problem();
  if (!error.empty()) return std::nullopt;
  fault.stall = std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(stall_ms.value_or(0)));
  return fault;
}

}  // namespace

// Later switches win over earlier ones: a redirect with status 307 answers 307 and keeps the
// Location, and a redirect with a body sends that body with 302.
Reply Fault::Apply(Reply reply) const {
  if (redirect) {
    reply.status = 302;
    reply.location = *redirect;
    reply.body.clear();
    reply.file.clear();
  }
  if (status) reply.status = *status;
  if (body) {
    reply.body = *body;
    reply.file.clear();
  }
  if (stream_bytes) {  // the writer generates the body
    reply.body.clear();
    reply.file.clear();
  }
  return reply;
}

std::optional<FaultSwitches> FaultSwitches::Parse(const Json::Value& json, std::string& error) {
  FaultSwitches switches;
  if (json.isNull()) return switches;
  if (!json.isObject()) {
    error = "faults: not a JSON object";
    return std::nullopt;
  }
  for (const std::string& path : json.getMemberNames()) {
    std::optional<Fault> fault = parse_fault(json[path], path, error);
    if (!fault) return std::nullopt;
    switches.faults_.emplace(path, std::move(*fault));
  }
  return switches;
}

// With from_request 3, requests 1 and 2 get kNone and the third gets the entry. The reference
// points into faults_ or at the static kNone, so it must not outlive this object.
const Fault& FaultSwitches::For(std::string_view path, size_t nth) const {
  static const Fault kNone;
  const auto found = faults_.find(path);
  if (found == faults_.end() || nth < found->second.from_request.value_or(1)) return kNone;
  return found->second;
}

}  // namespace update_server

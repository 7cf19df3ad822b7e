/*
 * Problem runs its checks from presence to signature and returns the first failure as text, so
 * later checks can rely on earlier ones.
 */
#include "signed_header_check.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "tq_common/service_config_products.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

namespace update_server {
namespace {

// Both ends count: at 1000000 ms, stamps from 700000 to 1300000 pass.
constexpr std::int64_t kClockSkewMs = 5 * 60 * 1000;

// A plain decimal number of the whole text (an optional minus sign, digits, nothing else).
std::optional<std::int64_t> parse_decimal(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool known_product(std::string_view app_id, std::string_view busi_type) {
  // Both values must match within one row; finding each in a different row is not enough.
  for (const ProductIdentity& row : kProductIdentities)
    if (row.app_id == app_id && row.busi_type == busi_type) return true;
  return false;
}

}  // namespace

std::string SignedHeaderCheck::Problem(const RecordedRequest& request, std::int64_t now_ms) const {
  // This must come first: the dereferences of Header() below are valid only because each line was
  // found here.
  for (const char* line : {"reqChannel", "appId", "busiType", "timeStamp", "sign"})
    if (!request.Header(line)) return std::string(line) + " missing";
  if (request.Header("reqChannel") != std::to_string(kReqChannel)) return "reqChannel is not 3";
  if (!known_product(*request.Header("appId"), *request.Header("busiType")))
    return "appId and busiType of no known product";
  const std::string time_stamp = *request.Header("timeStamp");
  const std::optional<std::int64_t> sent_ms = parse_decimal(time_stamp);
  if (!sent_ms) return "timeStamp is not a number";
  if (*sent_ms < now_ms - kClockSkewMs || *sent_ms > now_ms + kClockSkewMs) return "timeStamp out of range";
  // The time stamp is hashed as the text that was sent, not as the parsed number, so "007" and "7"
  // sign differently.
  const std::string expected = to_lower(md5_hex((std::to_string(kReqChannel) + salt_ + time_stamp).c_str()));
  if (request.Header("sign") != expected) return "sign does not match";
  return {};
}

}  // namespace update_server

/*
 * Accepts a report only after its project, its encoding and its checksum pass in that order, and
 * names the first check that fails.
 */
#include "report_check.h"

#include <charconv>
#include <cstdint>

#include "tq_common/codec_helper.h"

namespace update_server {

ReportVerdict ReportCheck::Verify(const std::string& project, const std::string& data, const std::string& ext) const {
  if (project != "vexa") return {"project is not vexa", {}};
  std::string payload = base64_decode(data, false);
  // The decoder stops quietly at a foreign character; encoding back catches that.
  if (data.empty() || base64_encode(payload, false) != data) return {"data is not one-line Base64", {}};
  std::uint32_t sent = 0;
  const auto [end, error] = std::from_chars(ext.data(), ext.data() + ext.size(), sent);
  // A value past 32 bits such as 4294967296 sets error, and "12x" leaves end before the x, so both
  // are refused.
  if (ext.empty() || error != std::errc() || end != ext.data() + ext.size()) return {"ext is not a number", {}};
  if (sent != crc32_text((payload + key_).c_str())) return {"ext does not match", {}};
  return {{}, std::move(payload)};
}

}  // namespace update_server

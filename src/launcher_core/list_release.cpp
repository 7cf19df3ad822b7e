/*
 * Turns an update list's root attributes into a ListRelease and weighs it against the
 * installation's expectations. An unreadable list arrives as an empty optional, which gets its own
 * refusal text. The first failing check supplies the reason.
 */
#include "launcher_core/list_release.h"

#include <tinyxml2.h>

#include "tq_common/string_helper.h"
#include "tq_common/utc_time.h"

std::optional<ListRelease> read_list_release(const std::string& xml) {
  tinyxml2::XMLDocument document;
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
    return std::nullopt;
  const tinyxml2::XMLElement& root = *document.RootElement();
  const char* version = root.Attribute("version");
  const char* channel = root.Attribute("channel");
  const char* expires = root.Attribute("expires");
  if (version == nullptr || channel == nullptr || expires == nullptr) return std::nullopt;
  const std::optional<std::int32_t> number = strict_decimal<std::int32_t>(version);
  const std::optional<std::chrono::sys_seconds> until = parse_utc(expires);
  if (!number || *number <= 0 || !until) return std::nullopt;
  return ListRelease{*number, channel, *until};
}

std::string list_refusal(const std::optional<ListRelease>& list, const ReleaseExpectation& expected) {
  if (!list) return "no release version, channel and expiry";
  // Without an announced version, only the installed one bounds the number.
  if (expected.announced != 0 && list->version != expected.announced)
    return string_format("version %d, announced %d", list->version, expected.announced);
  // An equal version passes: with 1849 installed, 1849 may be taken again and 1848 is refused.
  if (list->version < expected.installed)
    return string_format("version %d, installed %d", list->version, expected.installed);
  if (list->channel != expected.channel) return "channel " + list->channel;
  // A list expiring exactly at `now` still passes.
  if (list->expires < expected.now) return "expired";
  return {};
}

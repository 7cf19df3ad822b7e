#pragma once
// The version service's reply: a JSON object whose object "retData" tells the current build,
// where its update list lies, and whether the update is announced. The reply comes from the
// network, so any text is read without throwing: a member that is missing or of another type
// than expected reads as 0 or empty (json_members.h), and a "retData" that is no object
// announces nothing.
#include <optional>
#include <string>

struct VersionReply {
  int version = 0;         // "version": the current build number
  std::string meta_xml;    // "metaXml": the update list's URL; empty when there is nothing to fetch
  bool is_update = false;  // "isUpdate" non-zero: an announced update
  std::string content;     // "content": the announcement's text (UTF-8)
};

// The reply's fields; nothing when `text` is not JSON.
std::optional<VersionReply> read_version_reply(const std::string& text);

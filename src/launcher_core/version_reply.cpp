/*
 * Parses the reply text, then fills the struct from one nested object.
 */
#include "launcher_core/version_reply.h"

#include <json/value.h>

#include "launcher_core/json_members.h"

std::optional<VersionReply> read_version_reply(const std::string& text) {
  const std::optional<Json::Value> root = parse_json(text);
  if (!root) return std::nullopt;
  const Json::Value& data = object_member(*root, "retData");
  // Any non-zero number counts as announced: 2 gives true just as 1 does.
  return VersionReply{int_member(data, "version"), string_member(data, "metaXml"), int_member(data, "isUpdate") != 0,
                      string_member(data, "content")};
}

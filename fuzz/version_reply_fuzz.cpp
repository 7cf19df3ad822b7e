// The version service's reply: any text is read without harm, a text that is JSON always gives
// a reply, and a reply written back as the service would send it reads back the same.
#include <json/value.h>
#include <json/writer.h>

#include <string>

#include "fuzz_support.h"
#include "launcher_core/json_members.h"
#include "launcher_core/version_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<VersionReply> reply = read_version_reply(text);
  fuzz::check(reply.has_value() == parse_json(text).has_value(), "every JSON text is a reply");
  if (!reply) return 0;

  Json::Value data_member(Json::objectValue);
  data_member["version"] = reply->version;
  data_member["metaXml"] = reply->meta_xml;
  data_member["isUpdate"] = reply->is_update ? 1 : 0;
  data_member["content"] = reply->content;
  Json::Value root(Json::objectValue);
  root["retData"] = data_member;
  Json::StreamWriterBuilder writer;
  writer["emitUTF8"] = true;  // the texts' bytes as they are, whether UTF-8 or not
  const std::optional<VersionReply> again = read_version_reply(Json::writeString(writer, root));
  fuzz::check(again && again->version == reply->version && again->meta_xml == reply->meta_xml &&
                  again->is_update == reply->is_update && again->content == reply->content,
              "a reply reads back as it was written");
  return 0;
}

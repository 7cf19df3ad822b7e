#include "vexa_launcher/payload.h"

#include <json/writer.h>

#include "tq_common/codec_helper.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

std::wstring encode_payload(const Json::Value& object) {
  // The stream writer without indentation is the library's compact form; its maps keep members
  // sorted, and without emitUTF8 every non-ASCII character becomes a \u escape.
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = false;
  const std::string json = Json::writeString(builder, object) + "\n";
  return ansi_to_wide(rc4_hex_encrypt(json, deployment::kPayloadKey));
}

std::string decode_payload(std::wstring_view encoded) {
  return rc4_hex_decrypt(wide_to_ansi(encoded), deployment::kPayloadKey);
}

std::string launch_flag(const platform::LocalTime& date) {
  const std::string text = string_format("%.*s_%d_%d_%d", static_cast<int>(deployment::kLaunchFlagWord.size()),
                                         deployment::kLaunchFlagWord.data(), date.year, date.month, date.day);
  return md5_hex(text.c_str());
}

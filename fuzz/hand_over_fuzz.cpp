// The hand-over payload on the update copy's command line: any first argument is read without
// harm, and an update copy is recognised exactly when the payload carries a JSON object whose
// five members read as their types, which then become the engine's update fields.
#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "launcher_core/json_members.h"
#include "vexa_launcher/core_wrapper.h"
#include "vexa_launcher/payload.h"

namespace {

class Front : public CoreWrapper {
 public:
  using CoreWrapper::CoreWrapper;
  using CoreWrapper::announced_version_;
  using CoreWrapper::is_gray_update_;
  using CoreWrapper::launch_state_;
  using CoreWrapper::ParseCmd;
  using CoreWrapper::update_content_;
  using CoreWrapper::update_type_;
  using CoreWrapper::xml_url_;
};

// The bytes as a value the update's first process could hold: one built in code, so one that
// carries no comments (which the library would otherwise keep and write out).
std::optional<Json::Value> value_of(const std::string& text) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) return std::nullopt;
  } catch (...) {
    return std::nullopt;  // absurd nesting
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir scratch;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The bytes as the argument itself: hex that deciphers to anything, or no hex at all.
  Front raw(scratch.wide());
  raw.ParseCmd(std::vector<std::wstring>{std::wstring(text.begin(), text.end())});
  if (raw.launch_state_ == kUpdateCopyStart)
    fuzz::check(parse_json(decode_payload(std::wstring(text.begin(), text.end()))).has_value(),
                "only a payload that deciphers to JSON hands over");

  // The bytes as the JSON text an update's first process would encode.
  const std::optional<Json::Value> object = value_of(text);
  if (!object) return 0;
  const std::wstring payload = encode_payload(*object);
  // The writer turns bytes that are no UTF-8 into U+FFFD; so the value carried is the one
  // written after that pass, and it comes back whole.
  const std::optional<Json::Value> carried = parse_json(decode_payload(payload));
  fuzz::check(carried && parse_json(decode_payload(encode_payload(*carried))) == carried,
              "a payload deciphers to the value it was made of");
  Front copy(scratch.wide());
  copy.ParseCmd(std::vector<std::wstring>{payload});
  if (copy.launch_state_ != kUpdateCopyStart) return 0;
  fuzz::check(copy.xml_url_ == (*carried)["xml_url"].asString() &&
                  copy.update_content_ == (*carried)["update_content"].asString() &&
                  copy.is_gray_update_ == (*carried)["is_gray_update"].asInt() &&
                  copy.update_type_ == (*carried)["update_type"].asInt() &&
                  copy.announced_version_ == (*carried)["release_version"].asInt(),
              "a hand-over's members become the update fields");
  return 0;
}

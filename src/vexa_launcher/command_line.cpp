// The front end's reading of its own command line: a login token to pass on, or the hand-over
// payload of the update copy.
#include "platform/command_line.h"

#include <json/value.h>

#include <optional>

#include "launcher_core/json_members.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/string_helper.h"
#include "vexa_launcher/core_wrapper.h"
#include "vexa_launcher/payload.h"

namespace {

constexpr std::wstring_view kAutoLoginMarker = L"-autologin:";

struct HandOver {
  std::string xml_url;
  std::string update_content;
  int is_gray_update = 0;
  int update_type = 0;
  int release_version = 0;
};

// The members of a hand-over payload; none when the text is no JSON object or a member
// cannot be read as its type (what the library itself would refuse to convert).
std::optional<HandOver> read_hand_over(const std::string& text) {
  const std::optional<Json::Value> root = parse_json(text);
  if (!root || !root->isObject()) return std::nullopt;
  const Json::Value& xml_url = (*root)["xml_url"];
  const Json::Value& content = (*root)["update_content"];
  const Json::Value& gray = (*root)["is_gray_update"];
  const Json::Value& type = (*root)["update_type"];
  const Json::Value& release = (*root)["release_version"];
  if (!xml_url.isConvertibleTo(Json::stringValue) || !content.isConvertibleTo(Json::stringValue) ||
      !gray.isConvertibleTo(Json::intValue) || !type.isConvertibleTo(Json::intValue) ||
      !release.isConvertibleTo(Json::intValue)) {
    return std::nullopt;
  }
  return HandOver{xml_url.asString(), content.asString(), gray.asInt(), type.asInt(), release.asInt()};
}

}  // namespace

void CoreWrapper::ParseCmd() {
  const std::optional<std::wstring> line = platform::process_command_line(platform::current_process_id());
  ParseCmd(line ? platform::split_command_line(*line) : std::vector<std::wstring>{});
}

void CoreWrapper::ParseCmd(const std::vector<std::wstring>& args) {
  LOG_WRITE_W(log_level::kInfo, L"argc = %d", static_cast<int>(args.size()));
  launch_state_ = kOrdinaryStart;
  if (args.empty()) return;
  if (args.size() >= 2 && args[1].starts_with(kAutoLoginMarker)) {
    // A token that cannot be stored is lost; the start goes on all the same.
    platform::write_profile_string(ChannelConfigPath(), L"channel", L"tq_token",
                                   std::wstring_view(args[1]).substr(kAutoLoginMarker.size()));
    return;
  }
  LOG_WRITE_W(log_level::kInfo, L"cmd = %ls", args[0].c_str());
  const std::string text = decode_payload(args[0]);
  LOG_WRITE_W(log_level::kInfo, L"cmd = %ls", ansi_to_wide(text).c_str());
  const std::optional<HandOver> hand_over = read_hand_over(text);
  if (!hand_over) return;
  xml_url_ = hand_over->xml_url;
  update_content_ = hand_over->update_content;
  is_gray_update_ = hand_over->is_gray_update;
  update_type_ = hand_over->update_type;
  announced_version_ = hand_over->release_version;
  launch_state_ = kUpdateCopyStart;
}

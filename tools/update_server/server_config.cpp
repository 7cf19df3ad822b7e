/*
 * Turns JSON text into a ServerConfig by laying the given members over built-in defaults. Load
 * settles which file to read and which directory relative paths start from, then hands the text to
 * Parse. Parse reads the root object, passes its nested objects to read_reply and read_skin, and
 * leaves the fault rules to FaultSwitches. A failure on the way fills the error text and gives
 * nullopt, so a caller gets no half-read configuration.
 */
#include "server_config.h"

#include <json/reader.h>
#include <json/writer.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "json_object_reader.h"

namespace update_server {
namespace {

constexpr const char* kConfigFileName = "update_server.json";

std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

Reply json_reply(const Json::Value& body) { return Reply{200, compact(body), "application/json", {}, {}}; }

// {"status": N, "body": object, array or text}
bool read_reply(const Json::Value* json, const char* name, Reply& reply, std::string& error) {
  // A member that is not there counts as success and leaves the default reply untouched.
  if (json == nullptr) return true;
  JsonObjectReader reader(*json, name);
  std::optional<int> status;
  reader.Int("status", status, 100, 599);
  const Json::Value* body = reader.Any("body");
  error = reader.Problem();
  if (!error.empty()) return false;
  // Each part overrides alone: {"status": 503} keeps the default body, and a body without a status
  // keeps 200. The content type stays application/json even for a text body.
  if (status) reply.status = *status;
  if (body != nullptr) reply.body = body->isString() ? body->asString() : compact(*body);
  return true;
}

// {"update": name, "install": name, "shortcutName": text, "trayName": text}
bool read_skin(const Json::Value* json, std::optional<SkinPackages>& skin, std::string& error) {
  if (json == nullptr) return true;
  JsonObjectReader reader(*json, "skin");
  std::optional<std::string> update, install, shortcut_name, tray_name;
  reader.Text("update", update);
  reader.Text("install", install);
  reader.Text("shortcutName", shortcut_name);
  reader.Text("trayName", tray_name);
  error = reader.Problem();
  if (!error.empty()) return false;
  // An empty object still sets skin, so the reply is then built from four empty names instead of
  // channel_package.
  skin = SkinPackages{update.value_or(""), install.value_or(""), shortcut_name.value_or(""), tray_name.value_or("")};
  return true;
}

std::optional<Json::Value> parse_json(std::string_view text, std::string& error) {
  Json::Value root;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &error)) return std::nullopt;
  return root;
}

}  // namespace

ServerConfig::ServerConfig() {
  Json::Value no_update;
  no_update["success"] = true;
  no_update["retData"]["version"] = 0;
  no_update["retData"]["isUpdate"] = 0;
  no_update["retData"]["metaXml"] = "";
  no_update["retData"]["content"] = "";
  upgrade = json_reply(no_update);

  Json::Value default_brand;
  default_brand["success"] = true;
  for (const char* key : {"updateBagPath", "updateBagMd5", "installUninstallBagPath", "installUninstallBagMd5",
                          "shortcutName", "trayName"})
    default_brand["retData"][key] = "";
  channel_package = json_reply(default_brand);
}

std::optional<ServerConfig> ServerConfig::Parse(std::string_view json, const std::filesystem::path& base_dir,
                                                std::string& error) {
  const std::optional<Json::Value> root = parse_json(json, error);
  if (!root) return std::nullopt;
  ServerConfig config;
  JsonObjectReader reader(*root, "config");
  std::optional<std::string> release_dir;
  reader.Text("release_dir", release_dir);
  const Json::Value* faults = reader.Any("faults");
  const Json::Value* channel_package = reader.Any("channel_package");
  const Json::Value* skin = reader.Any("skin");
  if (channel_package != nullptr && skin != nullptr) {
    error = "config: channel_package and skin exclude each other";
    return std::nullopt;
  }
  // The || chain stops at the first failure, so its error text is not overwritten by a later
  // member.
  if (!read_reply(reader.Any("upgrade"), "upgrade", config.upgrade, error) ||
      !read_reply(channel_package, "channel_package", config.channel_package, error) ||
      !read_skin(skin, config.skin, error))
    return std::nullopt;
  error = reader.Problem();
  if (!error.empty()) return std::nullopt;
  std::optional<FaultSwitches> switches = FaultSwitches::Parse(faults != nullptr ? *faults : Json::Value(), error);
  if (!switches) return std::nullopt;
  config.faults = std::move(*switches);
  // With base_dir "conf" the default gives "conf/release"; an absolute release_dir replaces
  // base_dir altogether, as path's / operator does.
  config.release_dir = base_dir / release_dir.value_or("release");
  return config;
}

std::optional<ServerConfig> ServerConfig::Load(const std::filesystem::path& file_or_dir, std::string& error) {
  std::error_code ignored;
  const bool is_dir = std::filesystem::is_directory(file_or_dir, ignored);
  const std::filesystem::path file = is_dir ? file_or_dir / kConfigFileName : file_or_dir;
  // For a bare file name parent_path is empty, so a relative release_dir then counts from the
  // working directory.
  const std::filesystem::path base = is_dir ? file_or_dir : file_or_dir.parent_path();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A file that is there but cannot be opened is an error, not a reason for the defaults.
    // Parsing "{}" rather than returning ServerConfig() is what fills in release_dir.
    if (is_dir && !std::filesystem::exists(file, ignored)) return Parse("{}", base, error);
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), base, error);
}

}  // namespace update_server

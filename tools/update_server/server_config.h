#pragma once
// What the local service answers, read from a small JSON file. Every member is optional:
//
//   {
//     "upgrade":         {"status": 200, "body": {...}},   the version-upgrade reply
//     "channel_package": {"status": 200, "body": {...}},   the skin configuration reply
//     "skin":            {"update": "skin/skinex.zip",      ... or one made from release files
//                         "install": "skin/skinun.zip", "shortcutName": "B", "trayName": "T"},
//     "release_dir":     "release",                        the files served at "/<name>"
//     "faults":          {"/product.zip": {...}}           see fault_switches.h
//   }
//
// A "body" that is a JSON object or array goes out as compact JSON; a string goes out as it
// stands (so a test can send text that is not JSON). Without "upgrade" the service announces
// no update (version 0, empty metaXml); without "channel_package" it answers a success with
// both package URLs empty (the default branding). "skin" (instead of "channel_package") makes
// that reply a success whose package URLs name the release files "update" and "install" on
// the base URL the request came in by, with their MD5 in upper-case hex (empty for a file that
// is not there, which the service then answers with the storage's "NoSuchKey" error); a name
// left out gives an empty URL, like every missing member. "release_dir" is taken relative to
// the directory of the JSON file and defaults to "release" there.
//
// Load takes the JSON file itself, or a directory holding "update_server.json" (a directory
// without one gives the defaults with the directory's "release" folder).
#include <json/value.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "fault_switches.h"
#include "reply.h"

namespace update_server {

// The skin packages of the channel-package reply, as release file names.
struct SkinPackages {
  std::string update;   // skinex.zip; empty: none
  std::string install;  // skinun.zip; empty: none
  std::string shortcut_name;
  std::string tray_name;
};

struct ServerConfig {
  Reply upgrade;
  Reply channel_package;
  std::optional<SkinPackages> skin;  // when set, replaces channel_package's body
  std::filesystem::path release_dir;  // empty: no release files
  FaultSwitches faults;

  // The defaults described above, without a release directory.
  ServerConfig();

  // Reads the JSON text; relative paths are taken from `base_dir`. nullopt with `error` set
  // when the text is not JSON or a member is unknown or of the wrong type.
  static std::optional<ServerConfig> Parse(std::string_view json, const std::filesystem::path& base_dir,
                                           std::string& error);
  // Reads a JSON file or a directory as described above.
  static std::optional<ServerConfig> Load(const std::filesystem::path& file_or_dir, std::string& error);
};

}  // namespace update_server

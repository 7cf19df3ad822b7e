#pragma once
// The demo's two sides of an update: the installation of launcher build 1848 as a player has it,
// and the release of build 1849 as a publisher makes it with the release builder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "installation.h"
#include "make_release/release_list.h"

namespace demo {

// The programs the demo installs and publishes.
struct Programs {
  std::filesystem::path launcher;       // build 1848
  std::filesystem::path next_launcher;  // build 1849
  std::filesystem::path core_client;    // the stand-in
  std::filesystem::path wmic;           // the hardware-query stand-in
  std::filesystem::path list_key;       // the private key that signs the update list
};

// What the service publishes, below `served` (its release folder): the release in files/ with
// its list, the skin packages in skin/.
struct Release {
  std::filesystem::path served;
  std::string list_url;
  std::string list_public_key;  // the signing key's public half
  std::vector<release::ReleaseItem> items;
  std::string shortcut_name;
  std::string tray_name;
};

// Lays out an installation of build 1848: the launcher, the stand-ins, the files of the old
// release, and the mark of a finished installation (so updates run in the update page).
bool lay_out_installation(const harness::Installation& install, const Programs& programs, int service_port);

// Makes the release of build 1849 below `work` for a service whose base URL is `base_url`.
// Throws release::ReleaseError when the release builder refuses or fails.
Release make_demo_release(const std::filesystem::path& work, const Programs& programs, const std::string& base_url);

// The service's answers for the release (update_server.json's form); `slow` makes the largest
// file stall midway, so that a person can watch the window.
std::string service_config(const Release& release, bool slow);

}  // namespace demo

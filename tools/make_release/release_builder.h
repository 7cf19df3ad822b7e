#pragma once
// The release builder: from a release folder (the files the update service serves) it writes
// the update list the launcher reads (release_list.h), after packing product.zip and
// third_party.zip into the folder when asked.
//
// Every regular file below the folder is one item, except the list and its signature: its name is its
// path below the folder ("\" between folders), its URL the base URL and that path, each name
// percent-encoded. Files below the TP folder (--tp-dir) are TP items named from that folder
// on (the launcher places them below its TP directory), and third_party.zip at the top of the
// folder is always a TP item (the launcher unpacks it only as one). Items are sorted by name.
//
// Everything is checked before anything is written: names (release_names.h), links, empty
// files (the launcher drops an item of size 0 without a word), names that collide on Windows,
// the TP folder, the base URL, the signing key, the release a signed list must name (a launcher
// that pins the key refuses a signed list without it), and archives that would pack themselves. A
// refusal or an I/O failure throws ReleaseError (release_error.h). The archives, the list and
// its signature (list_signer.h) are each replaced whole (platform::AtomicFile), in that order,
// so a failure never leaves a half list.
#include <filesystem>
#include <string>
#include <vector>

#include "release_list.h"

namespace release {

struct ReleaseOptions {
  std::string base_url;                    // http:// or https://; a final "/" is added when missing
  std::string tp_dir;                      // a folder below release_dir, "/" between folders; empty: none
  std::filesystem::path pack_product;      // packed into release_dir/product.zip; empty: none
  std::filesystem::path pack_third_party;  // packed into release_dir/third_party.zip; empty: none
  std::filesystem::path list;              // empty: release_dir/update.xml
  std::filesystem::path sign_key;          // Ed25519 private key (PEM) signing the list; empty: unsigned
  int version = 0;                         // the release the list is for; 0: none (refused when signed)
  std::string channel;                     // the base channel it is for; given exactly with a version
  int expires_in_days = 30;                // the list expires this many days after it is made
  std::filesystem::path release_dir;
};

struct ReleaseResult {
  std::filesystem::path list;
  std::filesystem::path signature;  // <list>.sig; empty when unsigned
  std::string public_key;           // Base64 of the signing key's public half; empty when unsigned
  std::vector<ReleaseItem> items;  // as listed
};

ReleaseResult make_release(const ReleaseOptions& options);

}  // namespace release

#pragma once
// The update list the launcher reads: an XML document in UTF-8 whose root <UpdateList> (with
// the attributes version, channel and expires when the list names its release: a launcher that
// pins the signing key takes a signed list only for the release and channel it expects, and
// not after it expires) holds
// one <Product> section with an <Item> per file, each with the elements N (the name, "\"
// between folders), M (upper-case MD5), URL, L (size in bytes), TP (1 for a file of the TP
// component, else 0) and SHA256 (lower-case hex; launchers that know it check it too). Texts
// are XML-escaped; the items keep the order they are given in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace release {

struct ReleaseItem {
  std::string name;  // UTF-8, "\" between folders
  std::string md5;
  std::string sha256;  // lower-case hex
  std::string url;
  std::uint64_t size = 0;
  int tp = 0;
};

// The release a list is for.
struct ListTag {
  int version = 0;      // the release's build number; 0: the list names no release
  std::string channel;  // the base channel the release is for
  std::string expires;  // the last moment the list may be taken, UTC ("2027-01-16T12:00:00Z")
};

std::string update_list_xml(const std::vector<ReleaseItem>& items, const ListTag& tag);

// `base_url` (ending in "/") followed by `relative` ("/" between folders), each folder and
// file name percent-encoded: only RFC 3986's unreserved characters stay as they are.
std::string release_url(std::string_view base_url, std::string_view relative);

}  // namespace release

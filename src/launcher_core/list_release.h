#pragma once
// What a signed update list binds itself to, so that a list signed for one release cannot be
// replayed for another: the attributes of its root element. A signature alone proves only who
// wrote the bytes; an old signed list replayed at the list's address would roll the
// installation back (or hold it on a release with known faults) without these.
//
//   <UpdateList version="1849" channel="arcadelounge" expires="2027-01-16T12:00:00Z">
//
// "version" is the release's build number (a plain decimal), "channel" the base channel the
// release is for, "expires" the last moment (UTC, utc_time.h) the list may be taken. Launchers
// without a pinned key ignore them.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct ListRelease {
  std::int32_t version = 0;
  std::string channel;
  std::chrono::sys_seconds expires{};
};

// The attributes of the document's root element; nothing when the text is no XML document with
// a root, or when any attribute is missing or malformed.
std::optional<ListRelease> read_list_release(const std::string& xml);

// What the installation expects of a list it is about to take.
struct ReleaseExpectation {
  std::int32_t announced = 0;  // the version the version reply announced; 0: none was asked
  std::int32_t installed = 0;  // the release installed last; 0: none recorded
  std::string channel;
  std::chrono::sys_seconds now{};
};

// Why `list` must not be taken, in a few words for the log; empty when it may be.
std::string list_refusal(const std::optional<ListRelease>& list, const ReleaseExpectation& expected);

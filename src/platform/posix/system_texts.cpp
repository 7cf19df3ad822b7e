/*
 * Collects four texts that describe the machine and its system: machine id, distribution,
 * architecture and the UUID of the root file system. Each source is read on its own, and one that
 * can't be read leaves its text empty without disturbing the others. system_texts then shortens
 * them all by the same rule, and their order in the array is fixed.
 */
#include "platform/system_texts.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

// A file that can't be opened gives an empty string, which machine_id takes as the cue for its
// second path.
std::string first_line(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string machine_id() {
  const std::string id = first_line("/etc/machine-id");
  return id.empty() ? first_line("/var/lib/dbus/machine-id") : id;
}

// os-release values may be quoted; the quotes are not part of the value.
std::string os_release_value(std::string_view line) {
  if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
    line = line.substr(1, line.size() - 2);
  return std::string(line);
}

std::string os_identity() {
  std::ifstream in("/etc/os-release");
  if (!in) in.open("/usr/lib/os-release");
  std::string id;
  std::string version;
  for (std::string line; std::getline(in, line);) {
    // The prefix must open the line, so "VERSION_ID=" is not mistaken for "ID=". If a key is
    // repeated, the last line wins.
    if (line.starts_with("ID=")) id = os_release_value(std::string_view(line).substr(3));
    if (line.starts_with("VERSION_ID=")) version = os_release_value(std::string_view(line).substr(11));
  }
  // ID=debian with VERSION_ID="12" gives "debian 12"; without a version the id stands alone.
  return version.empty() ? id : id + " " + version;
}

std::string architecture() {
  utsname name{};
  return uname(&name) == 0 ? std::string(name.machine) : std::string();
}

// The entries are links named by UUID. stat follows them to the block device, whose own number
// (st_rdev) is compared with the device that holds "/" (st_dev). Without a match the text is
// empty.
std::string boot_file_system_uuid() {
  struct stat root {};
  if (stat("/", &root) != 0) return {};
  std::error_code error;
  // The error_code overloads make a missing or unreadable directory end the loop instead of
  // throwing.
  for (std::filesystem::directory_iterator it("/dev/disk/by-uuid", error), end; !error && it != end;
       it.increment(error)) {
    struct stat device {};
    if (stat(it->path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) && device.st_rdev == root.st_dev)
      return it->path().filename().string();
  }
  return {};
}

}  // namespace

std::array<std::string, 4> system_texts(size_t max_length) {
  std::array<std::string, 4> texts = {machine_id(), os_identity(), architecture(), boot_file_system_uuid()};
  // Texts end at a zero byte, as they would in the system's fixed buffers.
  for (auto& text : texts) text.resize(std::min({text.find('\0'), text.size(), max_length}));
  return texts;
}

}  // namespace platform

/*
 * Judges one run of the update and prints it. An installation is read into a snapshot of its
 * launcher version and the MD5 of each file, and the snapshots taken before and after the update
 * are compared with the release's items to give each item a fate. The check and the printed list
 * take their fates from the same function, so they judge a file alike. The TP folder is not part
 * of a snapshot but is looked up on disk whenever a fate is asked for, so the installation must
 * still exist when the check and the summary run.
 */
#include "demo_summary.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/profile.h"
#include "tq_common/file_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/system_helper.h"
#include "x_server.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

// kMissing is the one fate that makes check_outcome throw. kInstalled and kUnpacked count towards
// the totals in print_files; the other fates add nothing there.
enum class Fate { kInstalled, kCurrent, kNotFetched, kUnpacked, kMissing };

// Serves both package names and MD5 digits: "AB12" and "ab12" are equal here.
bool same_ignoring_case(std::string_view a, std::string_view b) { return to_lower(a) == to_lower(b); }

// Brings a listed name into the form of the snapshot's keys, which read_installation writes with
// "/": "skin\a.png" becomes "skin/a.png". Without it a file in a subfolder would not be found.
std::string slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The TP component's folder: the player's local data folder + the launcher's TP folder name.
fs::path third_party_folder(const harness::Installation& install) { return install.LocalData() / "vexa_cef"; }

// A folder that does not exist gives an empty list, because the error code stops the loop before
// its first round; callers rely on this instead of testing for the folder. An error in the middle
// of the walk ends it with the files found so far. The order of the files is unspecified.
std::vector<fs::path> files_below(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  return files;
}

// The two packages are decided by name first, since neither is judged by an MD5 in the snapshots.
// For other files the state after the update decides first, then the state before it: listed "b2",
// before "a1", after "b2" is kInstalled; before "b2", after "b2" is kCurrent; after "a1" is
// kMissing whatever was there before.
Fate fate_of(const release::ReleaseItem& item, const harness::Installation& install, const Outcome& outcome) {
  if (same_ignoring_case(item.name, "product.zip")) return Fate::kNotFetched;
  if (same_ignoring_case(item.name, "third_party.zip"))
    return files_below(third_party_folder(install)).empty() ? Fate::kMissing : Fate::kUnpacked;
  const std::string name = slashed(item.name);
  // A file absent from the snapshot gives an empty MD5, which differs from any non-empty listed
  // one, so it needs no case of its own. The lookup of the name is case-sensitive, unlike the
  // comparison of the digits.
  const auto md5_in = [&](const InstallationState& state) {
    const auto found = state.md5s.find(name);
    return found != state.md5s.end() ? wide_to_utf8(found->second) : std::string();
  };
  if (!same_ignoring_case(md5_in(outcome.after), item.md5)) return Fate::kMissing;
  return same_ignoring_case(md5_in(outcome.before), item.md5) ? Fate::kCurrent : Fate::kInstalled;
}

const char* fate_text(Fate fate) {
  switch (fate) {
    case Fate::kInstalled: return "installed";
    case Fate::kCurrent: return "current (already installed, not downloaded)";
    case Fate::kNotFetched: return "not fetched (the full package is for fresh installations)";
    case Fate::kUnpacked: return "unpacked into the TP folder";
    case Fate::kMissing: return "NOT INSTALLED";
  }
  // A new Fate needs a case above; without one it would end here and print as an empty text.
  return "";
}

// `text` (UTF-8) followed by blanks up to `columns` terminal columns; East Asian characters
// take two columns.
std::string padded(const std::string& text, size_t columns) {
  size_t width = 0;
  // Only the first byte of a character adds to the width. A Chinese character of the bytes E4 BD
  // A0 adds 2 for E4 and nothing for the other two, while an ASCII letter adds 1.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    width += byte >= 0xE1 ? 2 : 1;        // three- and four-byte forms from U+1000 on: wide enough here
  }
  // A four-letter name padded to 28 gets 24 blanks. Text that fills or exceeds its columns still
  // gets one, so the next column stays apart; the test also keeps the unsigned subtraction from
  // wrapping round.
  return text + std::string(columns > width ? columns - width : 1, ' ');
}

// Two decimals: a duration of 1534 ms prints as "1.53 s".
std::string seconds(std::chrono::steady_clock::duration taken) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << std::chrono::duration<double>(taken).count() << " s";
  return text.str();
}

// Trailing newlines would break the summary's lines, so they are cut. A payload of nothing but
// newlines therefore counts as empty in check_outcome.
std::string payload_of(const Json::Value& start) {
  std::string payload = harness::Installation::LaunchPayload(start);
  while (!payload.empty() && payload.back() == '\n') payload.pop_back();
  return payload;
}

// "Name=..." and "Icon=..." of each desktop entry the launcher wrote.
void print_desktop_entries(std::ostream& out, const harness::Installation& install) {
  for (const fs::path& entry : files_below(install.SharedData() / "applications")) {
    out << "  desktop entry   " << entry.string() << "\n";
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);) {
      // The "=" belongs to the match, so a translated key such as "Name[de]=" is not printed.
      if (line.starts_with("Name=") || line.starts_with("Icon=")) out << "                    " << line << "\n";
    }
  }
}

// The byte total adds the sizes given in the release's list, not sizes on disk; an unpacked
// package counts with its own size as one file. Items of 100 bytes installed, 200 current and 300
// unpacked give "2 files, 400 bytes installed".
void print_files(std::ostream& out, const Release& release, const harness::Installation& install,
                 const Outcome& outcome) {
  out << "files of the release (" << release.list_url << ", signed: update.xml.sig, key "
      << release.list_public_key << "):\n";
  std::uint64_t bytes = 0;
  size_t installed = 0;
  for (const release::ReleaseItem& item : release.items) {
    const Fate fate = fate_of(item, install, outcome);
    out << "  " << std::setw(10) << item.size << "  " << padded(item.name, 28) << fate_text(fate) << "\n";
    if (fate == Fate::kInstalled || fate == Fate::kUnpacked) {
      bytes += item.size;
      ++installed;
    }
  }
  out << "  " << installed << " files, " << bytes << " bytes installed (" << outcome.update_downloads
      << " downloads); TP folder " << third_party_folder(install).string() << ": "
      << files_below(third_party_folder(install)).size() << " files\n";
}

}  // namespace

// The state before the update has to be read before the launcher starts, because the update
// replaces the files whose old MD5s tell kCurrent from kInstalled.
InstallationState read_installation(const harness::Installation& install) {
  InstallationState state;
  state.launcher_version = get_file_version(install.Path("arcadeloungelauncher.exe").string());
  for (const fs::path& file : files_below(install.Path()))
    state.md5s[file.lexically_relative(install.Path()).generic_string()] = file_md5(platform::wide_path(file));
  return state;
}

// Runs logdecode once for each file below lg_log and writes the outputs one after another, in the
// order files_below gives. An earlier file at `target` is replaced; with no logs the result is
// empty.
fs::path write_decoded_log(const harness::Installation& install, const fs::path& target) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  for (const fs::path& file : files_below(install.Path("lg_log"))) out << harness::run_program({LOGDECODE, file.string()}, {});
  return target;
}

// The first failure found is the one thrown, and the files are looked at first, so a missing file
// is named in preference to a consequence of it, such as an old launcher version.
void check_outcome(const Release& release, const harness::Installation& install, const Outcome& outcome) {
  for (const release::ReleaseItem& item : release.items) {
    if (fate_of(item, install, outcome) == Fate::kMissing) throw std::runtime_error(item.name + " was not installed");
  }
  // The version is compared as text and stands here twice; a demo release with another launcher
  // version needs both changed together.
  if (outcome.after.launcher_version != "3.0.0.1849")
    throw std::runtime_error("the launcher is " + outcome.after.launcher_version + " after the update, not 3.0.0.1849");
  // LaunchPayload gives an empty text for a start whose arguments have another form, so this also
  // catches a start with extra arguments.
  if (payload_of(outcome.update_start).empty() || payload_of(outcome.second_start).empty())
    throw std::runtime_error("a start of the core client came without its launch payload");
  if (outcome.second_downloads != 0) throw std::runtime_error("the second start downloaded release files again");
}

void print_summary(std::ostream& out, const Release& release, const harness::Installation& install,
                   const Outcome& outcome) {
  const std::wstring channel = platform::wide_path(install.Path("channelconfig.cfg"));
  out << "\n== summary ==\n"
      << "launcher version  " << outcome.before.launcher_version << " -> " << outcome.after.launcher_version << "\n"
      << "update            " << seconds(outcome.update_time) << " from the launcher's start to the core client's\n";
  print_files(out, release, install, outcome);
  out << "branding:\n"
      << "  shortcut name   " << wide_to_utf8(platform::read_profile_string(channel, L"shortcut", L"name", L"")) << "\n"
      << "  tray name       " << wide_to_utf8(platform::read_profile_string(channel, L"tray", L"name", L"")) << "\n";
  print_desktop_entries(out, install);
  // The folder printed is that of the first screenshot and stands for all of them. front() is
  // undefined on an empty vector, hence the separate text when there are none.
  out << "hand-off payload  " << payload_of(outcome.update_start) << "\n"
      << "second start      " << seconds(outcome.second_time) << " to the core client, " << outcome.second_downloads
      << " downloads; payload " << payload_of(outcome.second_start) << "\n"
      << "screenshots       " << outcome.screenshots.size() << " in "
      << (outcome.screenshots.empty() ? std::string("(none: no window)") : outcome.screenshots.front().parent_path().string())
      << "\n"
      << "launcher log      " << outcome.log.string() << " (decoded)\n";
}

}  // namespace demo

/*
 * Plans a whole release in memory, then writes it. The helpers turn the options into
 * PlannedPackage and PlannedFile records and throw on bad input; make_release runs them before the
 * first archive is packed. Then the order is fixed: archives, digests of the files on disk, list,
 * signature, since each step needs the bytes the one before it produced. Paths to be compared go
 * through canonical_of first, because the comparisons work on spelling alone.
 */
#include "release_builder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "list_signer.h"
#include "release_error.h"
#include "release_folder.h"
#include "release_names.h"
#include "tq_common/file_helper.h"
#include "tq_common/string_helper.h"
#include "tq_common/utc_time.h"
#include "zip_packer.h"

namespace release {
namespace {

namespace fs = std::filesystem;

constexpr char kProductPackage[] = "product.zip";
// This name also sets the TP flag in plan_file, whether the archive is packed in this run or
// already lies at the top of the folder.
constexpr char kThirdPartyPackage[] = "third_party.zip";

// Where the list's detached signature goes: the list's name + ".sig".
fs::path signature_of(const fs::path& list) { return fs::path(list.string() + ".sig"); }

// A file of the release as it will be listed.
struct PlannedFile {
  // For an archive this is its target, which may not exist until pack_folder has run.
  fs::path path;
  // Kept apart from the list's name because the URL is built from it: a TP file loses its folder
  // in the name but not in the URL.
  std::string relative;  // below the release folder, "/" between folders
  std::string name;      // the list's name
  int tp = 0;
};

// A folder to pack, checked, and the archive it becomes.
struct PlannedPackage {
  const char* name;
  std::vector<FolderEntry> entries;
  fs::path target;
};

std::string base_url_of(std::string url) {
  const std::string lower = to_lower(url);
  const size_t scheme = lower.starts_with("http://") ? 7 : lower.starts_with("https://") ? 8 : 0;
  const bool plain = std::none_of(url.begin(), url.end(), [](unsigned char c) {
    return c <= 0x20 || c == 0x7f || c == '?' || c == '#';
  });
  // A query or fragment in the base would swallow the file paths appended to it.
  if (scheme == 0 || url.size() == scheme || !plain)
    throw ReleaseError(kRefused, "--base-url \"" + printable(url) +
                                     "\": not an http:// or https:// URL without blanks, \"?\" or \"#\"");
  if (!url.ends_with('/')) url += '/';
  return url;
}

// The weak form also resolves a path whose last parts do not exist yet, such as a list or archive
// that the first run is about to create.
fs::path canonical_of(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  if (error) fail_io(path, "cannot resolve the path", error.value());
  return canonical;
}

// Purely lexical, so both paths must be canonical. "/r/product.zip" seen from "/r/src" is
// "../product.zip", which is outside; seen from "/r" it is "product.zip", which is inside. A
// folder counts as inside itself, and an empty result means there is no relative path.
bool lies_inside(const fs::path& path, const fs::path& folder) {
  const fs::path inside = path.lexically_relative(folder);
  return !inside.empty() && *inside.begin() != "..";
}

// The TP folder's name without final "/", checked; empty when there is none.
std::string tp_folder_of(const ReleaseOptions& options) {
  std::string tp = options.tp_dir;
  while (tp.ends_with('/')) tp.pop_back();
  // Tests the option as given, not the stripped name: "/" strips to nothing but was given, so it
  // goes on and is refused as an empty name.
  if (options.tp_dir.empty()) return tp;
  const fs::path folder = options.release_dir / tp;
  if (const auto problem = name_problem(tp)) refuse(folder, "--tp-dir: " + *problem);
  std::error_code error;
  // The link itself is examined, so a link to a folder does not pass. A missing path fails the
  // same test, which is why the error code is not read.
  if (!fs::is_directory(fs::symlink_status(folder, error)))
    refuse(folder, "--tp-dir must name a folder inside RELEASE_DIR");
  return tp;
}

std::optional<PlannedPackage> plan_package(const fs::path& folder, const fs::path& release_dir, const char* name) {
  if (folder.empty()) return std::nullopt;
  PlannedPackage package{name, scan_folder(folder), release_dir / name};
  // An archive inside its own source would be picked up as content on the next run, and its own
  // folder would change while it is being packed.
  if (lies_inside(canonical_of(package.target), canonical_of(folder)))
    refuse(folder, std::string("it holds the archive it would be packed into (") + name + ")");
  return package;
}

// With the TP folder "tp", "tp/a/b.dll" is listed as "a\b.dll" with TP 1, while "tpx/a" stays an
// ordinary file because the prefix includes the "/". The separators are swapped last, as the
// prefix test needs "/".
PlannedFile plan_file(const fs::path& path, const std::string& relative, const std::string& tp_folder) {
  PlannedFile file{path, relative, relative, relative == kThirdPartyPackage ? 1 : 0};
  if (!tp_folder.empty() && relative.starts_with(tp_folder + "/")) {
    file.name = relative.substr(tp_folder.size() + 1);
    file.tp = 1;
  }
  std::replace(file.name.begin(), file.name.end(), '/', '\\');
  return file;
}

// The files to list: those of the release folder but the list, and the archives to pack.
std::vector<PlannedFile> plan_files(const ReleaseOptions& options, const std::vector<FolderEntry>& entries,
                                    const fs::path& list, const std::string& tp_folder,
                                    const std::vector<PlannedPackage>& packages) {
  // The list's path is canonical, so the entries must start from a canonical folder for the
  // equality tests below to hold. The scan refuses links, so nothing below this folder needs
  // resolving.
  const fs::path release_dir = canonical_of(options.release_dir);
  std::vector<PlannedFile> files;
  for (const FolderEntry& entry : entries) {
    // An archive left by an earlier run is about to be replaced; it is skipped here and added from
    // the packages below, so it is listed once. When no packing is asked for, it is listed like
    // other files.
    const bool packed =
        std::any_of(packages.begin(), packages.end(), [&](const PlannedPackage& p) { return entry.name == p.name; });
    const fs::path path = release_dir / entry.name;
    if (entry.is_directory || packed || path == list || path == signature_of(list)) continue;
    if (entry.size == 0)
      refuse(entry.path, "it is empty; the launcher silently drops items of size 0, so it would never be installed");
    files.push_back(plan_file(entry.path, entry.name, tp_folder));
  }
  for (const PlannedPackage& package : packages) files.push_back(plan_file(package.target, package.name, tp_folder));
  std::stable_sort(files.begin(), files.end(), [](const PlannedFile& a, const PlannedFile& b) { return a.name < b.name; });
  std::vector<std::string> names;
  for (const PlannedFile& file : files) names.push_back(file.name);
  // The scan compared paths on disk; this compares list names, which can clash after the TP folder
  // is cut off: "tp/a.dll" and "a.dll" both become "a.dll". The names follow the sorted files, so
  // the positions fit both vectors.
  if (const auto collision = case_collision(names))
    refuse(files[collision->second].path, "its list name \"" + printable(names[collision->second]) +
                                              "\" differs from \"" + printable(names[collision->first]) +
                                              "\" only in letter case; the two are one file on Windows");
  return files;
}

// Reads the file from disk, so an archive must be packed before its item is made.
ReleaseItem item_of(const PlannedFile& file, const std::string& base_url) {
  std::error_code error;
  const std::optional<FileDigests> digests = file_digests(platform::wide_path(file.path));
  const std::uint64_t size = fs::file_size(file.path, error);
  if (error || !digests) fail_io(file.path, "cannot read it", error ? error.value() : errno);
  return ReleaseItem{file.name, wide_to_utf8(digests->md5), digests->sha256, release_url(base_url, file.relative),
                     size, file.tp};
}

// The tag the options give the list, its expiry counted from now.
ListTag tag_of(const ReleaseOptions& options) {
  // Both sides are true when given, so unequal means one came without the other.
  if ((options.version != 0) != !options.channel.empty())
    throw ReleaseError(kRefused, "--version and --channel: a list names both or neither");
  if (!options.sign_key.empty() && options.version == 0)
    throw ReleaseError(kRefused, "--sign-key: a signed list must name its release (--version and --channel)");
  // Version 0 in the default tag makes update_list_xml leave out the release attributes.
  if (options.version == 0) return {};
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return {options.version, options.channel, format_utc(now + std::chrono::days(options.expires_in_days))};
}

// A failed Write skips Commit. The error is fetched while the file object is still alive, before
// its destructor can disturb it.
void write_whole(const fs::path& path, const std::string& bytes, const char* what) {
  platform::AtomicFile file(path);
  if (!(file.Write(bytes) && file.Commit(true))) fail_io(path, what, platform::last_error());
}

}  // namespace

ReleaseResult make_release(const ReleaseOptions& options) {
  const std::string base_url = base_url_of(options.base_url);
  // An archive or list of a run that was killed before its rename is no file of the release.
  platform::remove_stale_temporaries(platform::wide_path(options.release_dir));
  const std::vector<FolderEntry> entries = scan_folder(options.release_dir);
  const std::string tp_folder = tp_folder_of(options);
  const fs::path list = canonical_of(options.list.empty() ? options.release_dir / "update.xml" : options.list);
  std::vector<PlannedPackage> packages;
  for (const auto& [folder, name] : {std::pair(options.pack_product, kProductPackage),
                                     std::pair(options.pack_third_party, kThirdPartyPackage)}) {
    if (auto package = plan_package(folder, options.release_dir, name)) {
      // The list is written after the archives, so at the same path it would overwrite one that it
      // had just described.
      if (canonical_of(package->target) == list) refuse(list, std::string("the list would replace ") + name);
      packages.push_back(std::move(*package));
    }
  }
  const std::vector<PlannedFile> files = plan_files(options, entries, list, tp_folder, packages);
  const ListTag tag = tag_of(options);
  // Made before packing starts, so a key that ListSigner rejects ends the run with the archives
  // still as they were.
  const std::optional<ListSigner> signer =
      options.sign_key.empty() ? std::nullopt : std::optional<ListSigner>(ListSigner(options.sign_key));

  for (const PlannedPackage& package : packages) pack_folder(package.entries, package.target);
  ReleaseResult result{list, {}, {}, {}};
  for (const PlannedFile& file : files) result.items.push_back(item_of(file, base_url));
  const std::string xml = update_list_xml(result.items, tag);
  write_whole(list, xml, "cannot write the update list");
  if (signer) {
    result.signature = signature_of(list);
    result.public_key = signer->PublicKey();
    // The signature covers exactly the bytes written to the list; the newline belongs to the
    // signature file and is not signed.
    write_whole(result.signature, signer->Sign(xml) + "\n", "cannot write the list's signature");
  }
  return result;
}

}  // namespace release

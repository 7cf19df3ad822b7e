#pragma once
// Unpacks zip archives (stored and deflated entries) over a directory. Entry names are made
// relative before use, so nothing is written outside the destination: repeatedly a drive
// prefix ("C:"), a leading "\" or "/", and everything up to and including "\..\", "\../",
// "/../" or "/..\" are removed, and then a leading ".." component. An entry that would still
// resolve outside the destination is skipped, and so is a symbolic-link entry: archives never
// create links. Names use "\" or "/"; they are stored in UTF-8 when the entry says so, else in
// the ANSI code page.
//
// A directory entry creates the directory; a file entry creates the missing directories of its
// path and replaces the file. Links already in the destination never lead outside it: an entry
// whose folder resolves (links followed) outside the destination's real path is skipped before
// anything is created, and each file is written through platform::AtomicFile (a fresh
// temporary name that follows no link, renamed into place), so a crash never leaves a torn
// file under its real name and a link at the file's own name is replaced, not written through.
// A file takes the entry's permission bits (those of a file it replaces when the archive was
// made on a system without them) as a file created with them would: less the process's umask,
// so an archive never grants group or others a write bit the umask withholds. It always keeps
// read and write for the owner, less every write bit for a read-only entry, and it takes the
// entry's modification time. An entry that cannot be written (a name too long for the system,
// ...) is skipped; the others go on. Names of any length the format allows are read whole.
// Stateless; nothing here logs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ZipExtractor {
 public:
  // False when the archive is missing or cannot be opened or read; true otherwise, whatever
  // became of single entries.
  static bool ExtractAll(const std::wstring& archive, const std::wstring& destination);
  // The same for the entries whose (original) name contains `text`, case-sensitively.
  static bool ExtractMatching(const std::wstring& archive, const std::wstring& text, const std::wstring& destination);

  // A file the archive holds: its relative name under the rule above, and its unpacked size.
  struct FileEntry {
    std::wstring name;
    std::uint64_t size = 0;
  };
  // The files (no directories, no links) of the archive's directory, in order, read without
  // unpacking anything. Nothing when the archive is missing or its directory cannot be read, or
  // when an entry claims more than kMaxItemSize bytes (no real file is that large).
  static std::optional<std::vector<FileEntry>> ListFiles(const std::wstring& archive);

  // The relative form of an entry name under the rule above.
  static std::wstring RelativeEntryName(std::wstring name);
};

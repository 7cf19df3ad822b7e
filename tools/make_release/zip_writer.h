#pragma once
// Writes a zip archive (minizip's writer) in the form the launcher's ZipExtractor reads:
// names in UTF-8 with the UTF-8 flag, "/" between folders, entries deflated (or stored), each
// with its Unix permission bits and modification time, and Zip64 records for entries of 4 GiB
// and more. The archive goes to a platform::AtomicFile: until Commit the target keeps what it
// held, and an archive that is never committed leaves nothing behind.
//
// A failing call returns false and fails every later one; the system's error is then
// platform::last_error() when the disk failed. Not thread-safe; one object per archive.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace release {

struct ZipEntryInfo {
  unsigned mode = 0644;  // permission bits
  std::chrono::system_clock::time_point modified = std::chrono::system_clock::now();
  bool deflate = true;   // false: stored as it is
};

class ZipWriter {
 public:
  explicit ZipWriter(const std::filesystem::path& target);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool is_open() const;
  // A folder entry; `name` without the final "/".
  bool AddDirectory(std::string_view name, const ZipEntryInfo& info);
  bool AddBytes(std::string_view name, std::string_view bytes, const ZipEntryInfo& info);
  // The file at `source`, read in pieces.
  bool AddFile(std::string_view name, const std::filesystem::path& source, const ZipEntryInfo& info);
  // Writes the archive's directory and puts the archive in place, flushed to the disk.
  bool Commit();

 private:
  struct Sink;
  bool Open(std::string_view name, const ZipEntryInfo& info, bool directory, bool large);
  bool Put(std::string_view bytes);
  bool Close();

  std::unique_ptr<Sink> sink_;
  void* zip_ = nullptr;
  std::vector<char> read_buffer_;  // AddFile's, kept for the next file
  bool failed_ = false;
};

}  // namespace release

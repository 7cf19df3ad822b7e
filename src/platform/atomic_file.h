#pragma once
// A file that replaces its target whole or not at all, and that nothing already on disk can
// redirect. The bytes go to a fresh temporary sibling of the target (a random name, created
// exclusively and never through a link, so no link planted beside the target is followed);
// permission bits and modification time are set on the open file, never by name; only Commit
// renames it over the target, which replaces a link at the target's name instead of writing
// through it. An object that ends without a successful Commit removes its temporary file.
//
// Failing calls return false with the system's error as the last error; once a call has
// failed, Commit fails too.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

class AtomicFile {
 public:
  // Creates the temporary file (readable and writable as the umask allows); is_open tells
  // whether that worked.
  explicit AtomicFile(const std::filesystem::path& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool is_open() const { return handle_ != -1; }
  // Appends at the file's position.
  bool Write(std::string_view bytes);
  // Writes at `offset`, leaving the position where it was: for writers that go back to fill
  // in a header once they know its values (a zip archive's entry sizes).
  bool WriteAt(std::uint64_t offset, std::string_view bytes);
  // POSIX permission bits (0644, ...); Windows keeps only the owner's write bit, as the
  // read-only attribute.
  bool SetPermissions(unsigned mode);
  // The last-modified (and last-access) time; set it after the last Write.
  bool SetModifiedTime(std::chrono::system_clock::time_point modified);
  // Closes the file, after flushing it to the disk when `durable`, and renames it over the
  // target.
  bool Commit(bool durable);

 private:
  bool Fail();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::intptr_t handle_ = -1;  // the system's handle of the temporary file; -1 when none
  bool failed_ = false;
};

}  // namespace platform

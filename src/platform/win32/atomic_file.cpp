/*
 * Builds a file's new content in a temporary sibling and moves it over the target only in Commit,
 * so until then the target keeps its old content. The calls between construction and Commit share
 * handle_ and failed_: the first failure sets failed_, and every later write, attribute change or
 * commit then returns false at once. An object destroyed before Commit closes and deletes its
 * temporary file.
 */
#include "platform/atomic_file.h"

#include <windows.h>

#include <string>

#include "platform/win32/file_time.h"
#include "platform/win32/temporary_file_name.h"

namespace platform {
namespace {

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Whole chunks the size of a DWORD at most, as WriteFile counts.
bool write_all(HANDLE file, std::string_view bytes, OVERLAPPED* at) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), chunk, &put, at)) return false;
    bytes.remove_prefix(put);
    if (at != nullptr) {
      // WriteFile leaves the offset in OVERLAPPED alone, so it is advanced here, with the carry:
      // Offset 0xFFFFFFF0 plus 0x20 bytes gives Offset 0x10 and OffsetHigh one higher.
      const std::uint64_t next = ((static_cast<std::uint64_t>(at->OffsetHigh) << 32) | at->Offset) + put;
      at->Offset = static_cast<DWORD>(next & 0xFFFFFFFFu);
      at->OffsetHigh = static_cast<DWORD>(next >> 32);
    }
  }
  return true;
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
  // A sibling, so the move stays within one volume. CREATE_NEW never opens what is there,
  // and a reparse point planted under the random name would have to be guessed first.
  temp_ = win32::temporary_sibling(target.native());
  const HANDLE file = CreateFileW(temp_.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  handle_ = file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(file);
  failed_ = handle_ == -1;
}

AtomicFile::~AtomicFile() {
  if (!is_open()) return;
  // Closing and deleting may change the last error, which the caller may still want to read from
  // an earlier failed call.
  const DWORD error = GetLastError();
  CloseHandle(handle_of(handle_));
  DeleteFileW(temp_.c_str());
  SetLastError(error);
}

bool AtomicFile::Fail() {
  failed_ = true;
  return false;
}

bool AtomicFile::Write(std::string_view bytes) {
  return !failed_ && (write_all(handle_of(handle_), bytes, nullptr) || Fail());
}

bool AtomicFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  if (failed_) return false;
  // A positioned write moves the file pointer on a synchronous handle: put it back after.
  LARGE_INTEGER position{};
  const LARGE_INTEGER zero{};
  if (!SetFilePointerEx(handle_of(handle_), zero, &position, FILE_CURRENT)) return Fail();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return (write_all(handle_of(handle_), bytes, &at) &&
          SetFilePointerEx(handle_of(handle_), position, nullptr, FILE_BEGIN)) ||
         Fail();
}

bool AtomicFile::SetPermissions(unsigned mode) {
  if (failed_) return false;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle_of(handle_), FileBasicInfo, &basic, sizeof basic)) return Fail();
  // FILE_ATTRIBUTE_NORMAL is valid only alone, and attributes of 0 mean no change, so an empty set
  // has to become NORMAL for the read-only bit to be cleared. Only the owner's write bit counts:
  // 0644 gives a writable file, 0444 a read-only one.
  const DWORD others = basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL};
  basic.FileAttributes = (mode & 0200u) != 0 ? others : others | FILE_ATTRIBUTE_READONLY;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle_of(handle_), FileBasicInfo, &basic, sizeof basic) || Fail();
}

bool AtomicFile::SetModifiedTime(std::chrono::system_clock::time_point modified) {
  if (failed_) return false;
  const FILETIME time = file_time(modified);
  return SetFileTime(handle_of(handle_), nullptr, &time, &time) || Fail();
}

bool AtomicFile::Commit(bool durable) {
  if (failed_) return false;
  if (durable && !FlushFileBuffers(handle_of(handle_))) return Fail();
  const HANDLE file = handle_of(handle_);
  // The file was opened without sharing, so it must be closed before the move. Clearing handle_
  // first keeps the destructor from closing it again, which leaves deleting the temporary file
  // after a failure to the code below.
  handle_ = -1;
  if (!CloseHandle(file) ||
      !MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp_.c_str());
    SetLastError(error);
    return Fail();
  }
  return true;
}

}  // namespace platform

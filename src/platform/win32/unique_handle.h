#pragma once
// The one owner of a Win32 kernel handle: closes it when it goes, copying deleted. Both
// invalid values the API uses (null and INVALID_HANDLE_VALUE) count as no handle.
#include <windows.h>

#include <utility>

namespace platform {

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up without closing it.
  HANDLE release() { return std::exchange(handle_, nullptr); }
  // Closes the handle now, keeping the last error of the call that came before.
  void reset() {
    if (!valid()) return;
    const DWORD error = GetLastError();
    CloseHandle(std::exchange(handle_, nullptr));
    SetLastError(error);
  }

 private:
  HANDLE handle_;
};

}  // namespace platform

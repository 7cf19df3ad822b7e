#include "platform/named_mutex.h"

#include <windows.h>

#include <string>

namespace platform {

NamedMutexResult create_named_mutex(std::wstring_view name) {
  // In the session's namespace, as an unqualified name is; the handle is never closed, so the
  // name lives as long as this process, and the system drops it when the process ends.
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, std::wstring(name).c_str());
  if (mutex == nullptr) return NamedMutexResult::Failed;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return NamedMutexResult::Created;
  CloseHandle(mutex);
  SetLastError(ERROR_ALREADY_EXISTS);
  return NamedMutexResult::AlreadyExists;
}

}  // namespace platform

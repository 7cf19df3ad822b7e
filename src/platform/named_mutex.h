#pragma once
// A name shared by the processes of one user, like a Windows named mutex that is never waited
// on: the first process to create it holds it for the rest of its life, and every later
// process learns that it exists already. A holder that dies, however it dies, releases it.
#include <string_view>

namespace platform {

enum class NamedMutexResult {
  Created,        // this process holds the name now
  AlreadyExists,  // another live process holds it
  Failed,         // the system refused (the last error tells why)
};

// Creates or opens the name (such as a GUID in braces). The hold is never released before
// the process ends; calling it again in the same process reports AlreadyExists.
NamedMutexResult create_named_mutex(std::wstring_view name);

}  // namespace platform

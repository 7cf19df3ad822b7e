// Asks the platform layer to delete the program's own file while it runs, as the update copy's
// start-up clean-up does, and says how that went (see tests/platform/CMakeLists.txt): exit 0
// when the call failed with ETXTBSY and the file is still there, 1 when it was deleted, 2 for
// anything else.
#include <cerrno>

#include "platform/file_system.h"
#include "platform/module.h"

int main() {
  const std::wstring self = platform::module_path();
  if (platform::delete_file(self)) return 1;
  return platform::last_error() == ETXTBSY && platform::file_exists(self) ? 0 : 2;
}

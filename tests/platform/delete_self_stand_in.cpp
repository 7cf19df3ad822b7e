// Asks the platform layer to delete the program's own file while it runs, as the update copy's
// start-up clean-up does, and prints how that went: "kept" when the call failed with the
// system's error for a running program's file and the file is still there, "deleted" when it
// was deleted, "failed <error>" otherwise.
#include <cstdio>

#include "platform/file_system.h"
#include "platform/module.h"
#include "support/system_facts.h"

int main() {
  const std::wstring self = platform::module_path();
  if (platform::delete_file(self)) {
    std::printf("deleted");
  } else if (const int error = platform::last_error();
             error == test_support::kRunningFileError && platform::file_exists(self)) {
    std::printf("kept");
  } else {
    std::printf("failed %d", error);
  }
}

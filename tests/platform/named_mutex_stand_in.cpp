// Takes the named mutex its first argument names and says what it got: "created", "exists" or
// "failed". Without more arguments it prints that and ends, which lets the name go. Given
// "hold" and a file, it writes that to the file and keeps the name until it is ended.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/named_mutex.h"

int main(int argc, char** argv) {
  using platform::NamedMutexResult;
  const auto args = platform::program_arguments(argc, argv);
  if (args.size() != 2 && (args.size() != 4 || args[2] != "hold")) return 2;
  const NamedMutexResult got = platform::create_named_mutex(platform::to_wide(platform::CodePage::Utf8, args[1]));
  const char* said =
      got == NamedMutexResult::Created ? "created" : got == NamedMutexResult::AlreadyExists ? "exists" : "failed";
  if (args.size() == 2) {
    std::fputs(said, stdout);
    return 0;
  }
  platform::append_to_file(platform::to_wide(platform::CodePage::Utf8, args[3]), said);
  std::this_thread::sleep_for(std::chrono::minutes(2));
}

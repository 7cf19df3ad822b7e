#pragma once
// Opening a web address with the user's preferred program, as the shell's "open" verb does:
// the program is started and not waited for, and what it does with the address is its own
// affair. On POSIX that program is xdg-open, started with the address as its one argument,
// never through a shell.
#include <string_view>

namespace platform {

// `address` is in the ANSI code page. True when the opener was started; false (with the last
// error set) when it could not be.
bool shell_open(std::string_view address);

}  // namespace platform

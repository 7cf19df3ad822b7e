/*
 * Passes the address to xdg-open as one argument; success means only that it started.
 */
#include "platform/shell_open.h"

#include "platform/code_page.h"
#include "platform/process.h"

namespace platform {

bool shell_open(std::string_view address) {
  return start_process(L"", {L"xdg-open", to_wide(CodePage::Ansi, address)}, L"").has_value();
}

}  // namespace platform

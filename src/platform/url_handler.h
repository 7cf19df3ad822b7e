#pragma once
// Makes an executable the desktop's handler of a URL scheme, so that opening "<scheme>:..."
// starts it with the URL as its one argument. A registration in the class root
// (class_root.h) is all Windows needs; other desktops need what this adds.
//
// On POSIX it writes the freedesktop desktop entry "vexa-launcher-<scheme>.desktop" into the
// user's applications folder ($XDG_DATA_HOME/applications), declaring
// MimeType=x-scheme-handler/<scheme>; with an Exec line that quotes the executable's path by
// the desktop-entry rules, so any path survives; the file is replaced atomically. Then, when
// xdg-mime is on the search path, it runs it (with an argument vector, never through a shell)
// and waits for it, to make the entry the scheme's default handler.
//
// On Windows nothing is written: the checks below are made, so callers see one behaviour.
#include <string_view>

namespace platform {

// False, with nothing written, when the scheme is not a URL scheme (a letter, then letters,
// digits, "+", "-" or "."), the executable's path is not absolute or holds a control character
// other than tab, line feed and carriage return, or the entry cannot be written. `description`
// names the handler.
bool install_url_handler(std::wstring_view scheme, std::wstring_view description, std::wstring_view executable);

}  // namespace platform

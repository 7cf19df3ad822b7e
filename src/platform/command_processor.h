#pragma once
// Command lines for the Windows command processor (cmd.exe), which reads the command after
// /C as text of its own, not as an argument vector: outside quotes "&", "|", "<", ">", "(",
// ")" and "^" are its operators; inside them only "%" is still read (it expands variables),
// and "!" too when delayed expansion is on; nothing escapes a quote, and a line end ends the
// command. So a path goes into a command always quoted, with delayed expansion switched off,
// and a path that quoting cannot make plain ("%", a quote, a control character) is never put
// in a command. Pure text: nothing here starts a process, so both systems build and test it.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The command line (program name first) that waits about two seconds and then deletes the file
// `path`: for a process that asks for its own file to be deleted just before it ends. Nothing
// when the path is empty, cannot be quoted (above), or holds a wildcard ("*", "?": "del" would
// delete every file it matches).
std::optional<std::wstring> delete_later_command_line(std::wstring_view path);

}  // namespace platform

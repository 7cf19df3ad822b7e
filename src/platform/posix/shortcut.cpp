#include "platform/shortcut.h"

#include <cerrno>
#include <string>

#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/desktop_entry.h"

namespace platform {
namespace {

std::string utf8(std::wstring_view text) { return from_wide(CodePage::Utf8, text); }

// The target, then each argument as the program would receive it under Windows.
std::string exec_line(const Shortcut& shortcut) {
  std::string line = desktop_exec_argument(utf8(shortcut.target));
  if (shortcut.arguments.empty()) return line;
  // Element 0 of a split line is the program name; a placeholder keeps the arguments intact.
  const std::vector<std::wstring> args = split_command_line(L"x " + shortcut.arguments);
  for (size_t i = 1; i < args.size(); ++i) line += " " + desktop_exec_argument(utf8(args[i]));
  return line;
}

std::string desktop_entry(const std::string& name, const Shortcut& shortcut) {
  std::string entry = "[Desktop Entry]\nType=Application\n";
  entry += "Name=" + desktop_entry_value(name) + "\n";
  if (!shortcut.description.empty()) entry += "Comment=" + desktop_entry_value(utf8(shortcut.description)) + "\n";
  entry += "Exec=" + desktop_entry_value(exec_line(shortcut)) + "\n";
  if (!shortcut.working_dir.empty()) entry += "Path=" + desktop_entry_value(utf8(shortcut.working_dir)) + "\n";
  if (!shortcut.icon.empty()) entry += "Icon=" + desktop_entry_value(utf8(shortcut.icon)) + "\n";
  return entry + "Terminal=false\n";
}

bool is_storable(std::wstring_view file, const Shortcut& shortcut) {
  if (!file.ends_with(kShortcutExtension) || shortcut.target.empty()) return false;
  for (const std::wstring* text : {&shortcut.target, &shortcut.arguments, &shortcut.working_dir,
                                   &shortcut.description, &shortcut.icon})
    if (!is_desktop_entry_text(utf8(*text))) return false;
  return true;
}

}  // namespace

bool write_shortcut(std::wstring_view file, const Shortcut& shortcut) {
  try {
    if (!is_storable(file, shortcut)) {
      errno = EINVAL;
      return false;
    }
    const std::filesystem::path path = native_path(file);
    return create_directories(wide_path(path.parent_path())) &&
           write_file_atomically(path, desktop_entry(path.stem().string(), shortcut), 0755);
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
}

}  // namespace platform

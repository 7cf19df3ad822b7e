#pragma once
// Shortcut files: a file in a folder that starts a program, as the desktop shows it. Windows
// writes a shell link (".lnk"); POSIX writes a freedesktop desktop entry (".desktop").
//
// The shortcut that shows as a name lives in the file shortcut_file_name(name), which writers,
// deletes and existence checks all use. On Windows that is the name + ".lnk": a link shows its
// file name. On POSIX it is "vexa-launcher-shortcut-" + the name + ".desktop", and the entry
// shows the name in its Name key: desktops find applications by the file names of their entries
// (the desktop ids), so an entry of ours must never take another application's file name.
//
// On POSIX the entry holds Type=Application, Name, Comment (the description, when given), Exec
// (the target quoted by the desktop-entry rules, then the arguments split by the Windows
// command-line rules and quoted the same way), Path (the working directory), Icon (only when
// one is given), all escaped as values of type string, and X-Vexa-Launcher-Shortcut=true, the
// mark by which delete_own_shortcut knows the launcher's entries. It is written atomically
// (temporary sibling + rename) with mode 0755, since desktops refuse to start entries that are
// not executable; the folder is created when missing (a desktop's applications folder need not
// exist yet, where the Windows desktop always does). Desktop entries have no hot key or show
// command: those two are Windows-only and ignored here.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Shortcut {
  std::wstring target;       // full path of the program
  std::wstring arguments;    // a Windows command-line text; empty: none
  std::wstring working_dir;  // the directory the program starts in
  std::wstring description;
  std::wstring icon;         // an icon file; empty: the program's own
  std::uint16_t hot_key = 0;  // 0: none
  int show_command = 1;       // SW_SHOWNORMAL
};

// The file name (no folder) of the shortcut that shows as `name`.
std::wstring shortcut_file_name(std::wstring_view name);

// Writes the shortcut file `file` (a folder joined with a shortcut_file_name), replacing one
// that is there; it shows the name its file name was made from. False (with the last error set)
// when the file cannot be written or a text cannot be stored in it (an empty target, a file
// name that is no shortcut_file_name of a name, or a control character other than tab and line
// breaks in a text).
bool write_shortcut(std::wstring_view file, const Shortcut& shortcut);

// Deletes the shortcut file `file` only when it is one of the launcher's: on POSIX a regular
// file (never a link) whose [Desktop Entry] group holds the line X-Vexa-Launcher-Shortcut=true;
// on Windows a link whose target is `target` (compared ignoring case), as every link written for
// the launcher has; a link file carries no mark of its own, and the visible name is all its
// file name is. Anything else there (another program's shortcut, a user's file) stays. False,
// with the last error set, when nothing was deleted.
bool delete_own_shortcut(std::wstring_view file, std::wstring_view target);

}  // namespace platform

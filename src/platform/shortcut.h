#pragma once
// Shortcut files: a file in a folder that starts a program, as the desktop shows it. Windows
// writes a shell link (".lnk"); POSIX writes a freedesktop desktop entry (".desktop"). The
// extension is kShortcutExtension everywhere a shortcut's file name is built, so writers,
// deletes and existence checks all see the same file.
//
// On POSIX the entry holds Type=Application, Name (the file's name without the extension, the
// name Windows shows for a link), Comment (the description, when given), Exec (the target
// quoted by the desktop-entry rules, then the arguments split by the Windows command-line rules
// and quoted the same way), Path (the working directory) and Icon (only when one is given), all
// escaped as values of type string. It is written atomically (temporary sibling + rename) with
// mode 0755, since desktops refuse to start entries that are not executable; the folder is
// created when missing (a desktop's applications folder need not exist yet, where the
// Windows desktop always does). Desktop entries have no hot key or show command: those two
// are Windows-only and ignored here.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr std::wstring_view kShortcutExtension = L".lnk";
#else
inline constexpr std::wstring_view kShortcutExtension = L".desktop";
#endif

struct Shortcut {
  std::wstring target;       // full path of the program
  std::wstring arguments;    // a Windows command-line text; empty: none
  std::wstring working_dir;  // the directory the program starts in
  std::wstring description;
  std::wstring icon;         // an icon file; empty: the program's own
  std::uint16_t hot_key = 0;  // 0: none
  int show_command = 1;       // SW_SHOWNORMAL
};

// Writes the shortcut file `file` (a full path ending in kShortcutExtension), replacing one that
// is there. False (with the last error set) when the file cannot be written or a text cannot
// be stored in it (an empty target, a file name without the extension, or a control character
// other than tab and line breaks in a text).
bool write_shortcut(std::wstring_view file, const Shortcut& shortcut);

}  // namespace platform

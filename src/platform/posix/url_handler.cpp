/*
 * Registers an executable as the handler of a URL scheme by writing a desktop entry to the user's
 * applications folder and then asking xdg-mime to make it the default. All input is checked before
 * anything is written. The entry must be in place before xdg-mime is given its name. The result
 * covers the entry alone, not whether the desktop accepted the default.
 */
#include "platform/url_handler.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/desktop_entry.h"
#include "platform/special_folders.h"

extern char** environ;

namespace platform {
namespace {

// ASCII only and independent of the locale, unlike iswalpha.
bool is_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

bool is_scheme(std::wstring_view scheme) {
  const auto is_scheme_char = [](wchar_t c) {
    return is_letter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
  };
  // The scheme goes unescaped into a file name and the MimeType line, so this check must keep out
  // slashes, semicolons and line breaks.
  return !scheme.empty() && is_letter(scheme.front()) && std::ranges::all_of(scheme, is_scheme_char);
}

// An Exec line names its program by an absolute path, or the search path would choose it.
bool is_usable_path(std::string_view text) { return text.starts_with('/') && is_desktop_entry_text(text); }

// The %u is added outside desktop_exec_argument so that it remains a field code, which the desktop
// replaces with the URL.
std::string desktop_entry(const std::string& scheme, std::string_view description, std::string_view executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" + desktop_entry_value(description) + "\n"
         "Exec=" + desktop_entry_value(desktop_exec_argument(executable) + " %u") + "\n"
         "MimeType=x-scheme-handler/" + scheme + ";\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

// Only a wish to the desktop: a missing or failing xdg-mime changes nothing else.
void ask_default_handler(std::string entry, std::string type) {
  // posix_spawnp takes pointers to non-const characters, so the words live in strings of their
  // own.
  std::string program = "xdg-mime";
  std::string action = "default";
  char* argv[] = {program.data(), action.data(), entry.data(), type.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
  // Waiting collects the child, so no zombie remains; a signal that interrupts the wait only
  // restarts it.
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool install_url_handler(std::wstring_view scheme, std::wstring_view description, std::wstring_view executable) {
  try {
    const std::string name = from_wide(CodePage::Utf8, scheme);
    const std::string path = from_wide(CodePage::Utf8, executable);
    const std::wstring data_home = special_folder_path(SpecialFolder::LocalAppData);
    if (!is_scheme(scheme) || !is_usable_path(path) || data_home.empty()) {
      errno = EINVAL;
      return false;
    }
    const auto folder = native_path(data_home) / "applications";
    const std::string entry_name = "vexa-launcher-" + name + ".desktop";
    const std::string entry = desktop_entry(name, from_wide(CodePage::Utf8, description), path);
    if (!create_directories(wide_path(folder)) || !write_file_atomically(folder / entry_name, entry)) return false;
    ask_default_handler(entry_name, "x-scheme-handler/" + name);
    return true;
  } catch (...) {
    // Any exception, whatever its cause, is reported as ENOMEM and does not reach the caller.
    errno = ENOMEM;
    return false;
  }
}

}  // namespace platform

#include "platform/shortcut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/desktop_entry.h"
#include "platform/posix/unique_fd.h"

namespace platform {
namespace {

constexpr std::wstring_view kFilePrefix = L"vexa-launcher-shortcut-";
constexpr std::wstring_view kExtension = L".desktop";
constexpr std::string_view kMarkLine = "X-Vexa-Launcher-Shortcut=true";
// An entry of ours holds a few paths and short texts; a larger file is none of ours.
constexpr off_t kMaxEntryBytes = 64 * 1024;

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
  return entry + "Terminal=false\n" + std::string(kMarkLine) + "\n";
}

// The name a shortcut file name was made from; nothing when it is no shortcut_file_name.
std::optional<std::wstring> shown_name(std::wstring_view file_name) {
  if (file_name.size() <= kFilePrefix.size() + kExtension.size() || !file_name.starts_with(kFilePrefix) ||
      !file_name.ends_with(kExtension))
    return std::nullopt;
  return std::wstring(file_name.substr(kFilePrefix.size(), file_name.size() - kFilePrefix.size() - kExtension.size()));
}

bool is_storable(const std::wstring& name, const Shortcut& shortcut) {
  if (shortcut.target.empty()) return false;
  for (const std::wstring* text : {&name, &shortcut.target, &shortcut.arguments, &shortcut.working_dir,
                                   &shortcut.description, &shortcut.icon})
    if (!is_desktop_entry_text(utf8(*text))) return false;
  return true;
}

// The text of the regular file at `path`, read without following a link; nothing when it is
// no regular file or larger than any entry of ours.
std::optional<std::string> read_entry(const std::filesystem::path& path) {
  // Non-blocking: a FIFO planted under the name must not hold the start up.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxEntryBytes) {
    errno = EPERM;
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  for (size_t done = 0; done < text.size();) {
    const ssize_t got = ::read(fd.get(), text.data() + done, text.size() - done);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return std::nullopt;
    if (got > 0) done += static_cast<size_t>(got);
  }
  return text;
}

}  // namespace

std::wstring shortcut_file_name(std::wstring_view name) {
  return std::wstring(kFilePrefix) + std::wstring(name) + std::wstring(kExtension);
}

bool write_shortcut(std::wstring_view file, const Shortcut& shortcut) {
  try {
    const std::filesystem::path path = native_path(file);
    const std::optional<std::wstring> name = shown_name(wide_path(path.filename()));
    if (!name || !is_storable(*name, shortcut)) {
      errno = EINVAL;
      return false;
    }
    return create_directories(wide_path(path.parent_path())) &&
           write_file_atomically(path, desktop_entry(utf8(*name), shortcut), 0755);
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
}

// Every entry of ours carries the mark, so `target` need not be compared.
bool delete_own_shortcut(std::wstring_view file, std::wstring_view) {
  try {
    const std::filesystem::path path = native_path(file);
    const std::optional<std::string> entry = read_entry(path);
    if (!entry) return false;
    if (!desktop_entry_has_line(*entry, kMarkLine)) {
      errno = EPERM;
      return false;
    }
    return ::unlink(path.c_str()) == 0;
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
}

}  // namespace platform

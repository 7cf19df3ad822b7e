#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/ini_document.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

enum class Encoding { Ansi, Utf8Bom, Utf16Le };

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// ---- Encodings ----

// Without a mark a file is in the ANSI code page, as the Windows profile functions read it,
// even when its bytes happen to be valid UTF-8: many GBK texts are.
Encoding detect(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom)) return Encoding::Utf16Le;
  if (bytes.starts_with(kUtf8Bom)) return Encoding::Utf8Bom;
  return Encoding::Ansi;
}

CodePage code_page(Encoding encoding) {
  switch (encoding) {
    case Encoding::Ansi: return CodePage::Ansi;
    case Encoding::Utf16Le: return CodePage::Utf16Le;
    case Encoding::Utf8Bom: break;
  }
  return CodePage::Utf8;
}

std::string_view bom(Encoding encoding) {
  return encoding == Encoding::Utf16Le ? kUtf16LeBom : encoding == Encoding::Utf8Bom ? kUtf8Bom : "";
}

// ---- Files ----

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A profile file as found on disk; a missing file is an empty one that does not exist yet.
struct Profile {
  std::optional<mode_t> mode;  // the permission bits of an existing file
  Encoding encoding;
  IniDocument document;
};

std::optional<std::string> read_all(int fd) {
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got > 0) bytes.append(buffer, static_cast<size_t>(got));
    if (got < 0 && errno != EINTR) return std::nullopt;
  }
}

std::optional<Profile> load(const fs::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno != ENOENT) return std::nullopt;
    return Profile{std::nullopt, Encoding::Ansi, *IniDocument::read({}, CodePage::Ansi)};
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return std::nullopt;
  const auto bytes = read_all(file.get());
  if (!bytes) return std::nullopt;
  const Encoding encoding = detect(*bytes);
  auto document = IniDocument::read(std::string_view(*bytes).substr(bom(encoding).size()), code_page(encoding));
  if (!document) return std::nullopt;
  return Profile{st.st_mode & 07777, encoding, std::move(*document)};
}

// Applies `edit` to the profile and writes it back only when the edit changed it, so a removal
// of what is not there neither touches nor creates the file.
template <typename Edit>
bool update(std::wstring_view file, const Edit& edit) {
  try {
    const fs::path path = native_path(file);
    auto profile = load(path);
    if (!profile) return false;
    if (!edit(profile->document)) return true;
    const auto bytes = profile->document.bytes();
    return bytes && write_file_atomically(path, std::string(bom(profile->encoding)) + *bytes, profile->mode);
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
}

std::optional<std::wstring> stored_value(std::wstring_view file, std::wstring_view section, std::wstring_view key) {
  const auto profile = load(native_path(file));
  if (!profile) return std::nullopt;
  return profile->document.value(section, key);
}

std::wstring cut(std::wstring_view text, size_t buffer_size) {
  return buffer_size == 0 ? std::wstring() : std::wstring(text.substr(0, buffer_size - 1));
}

// An optional sign, then decimal digits; the number saturates at the limits of int.
int leading_number(std::wstring_view text) {
  const bool negative = text.starts_with(L'-');
  if (negative || text.starts_with(L'+')) text.remove_prefix(1);
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long number = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    number = std::min(limit, number * 10 + (c - L'0'));
  }
  return static_cast<int>(negative ? -number : number);
}

}  // namespace

std::wstring read_profile_string(std::wstring_view file, std::wstring_view section, std::wstring_view key,
                                 std::wstring_view default_value, size_t buffer_size) {
  try {
    const auto value = stored_value(file, section, key);
    return cut(value ? std::wstring_view(*value) : default_value, buffer_size);
  } catch (...) {
    return {};
  }
}

int read_profile_int(std::wstring_view file, std::wstring_view section, std::wstring_view key,
                     int default_value) {
  try {
    const auto value = stored_value(file, section, key);
    return value ? leading_number(*value) : default_value;
  } catch (...) {
    return default_value;
  }
}

bool write_profile_string(std::wstring_view file, std::wstring_view section, std::wstring_view key,
                          std::wstring_view value) {
  return update(file, [&](IniDocument& document) {
    document.set(section, key, value);
    return true;
  });
}

bool delete_profile_key(std::wstring_view file, std::wstring_view section, std::wstring_view key) {
  return update(file, [&](IniDocument& document) { return document.remove_key(section, key); });
}

bool delete_profile_section(std::wstring_view file, std::wstring_view section) {
  return update(file, [&](IniDocument& document) { return document.remove_section(section); });
}

}  // namespace platform

#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/atomic_file.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"

namespace platform {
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

// A profile file as found on disk; a missing file is an empty one that does not exist yet.
struct Profile {
  std::optional<unsigned> mode;  // the permission bits of an existing file
  Encoding encoding;
  IniDocument document;
};

std::optional<Profile> load(std::wstring_view file) {
  // A folder of that name opens as a stream on some systems, and reading it fails only then.
  std::ifstream in(native_path(file), std::ios::binary);
  if (!in || is_directory(file)) {
    if (file_exists(file)) return std::nullopt;
    return Profile{std::nullopt, Encoding::Ansi, *IniDocument::read({}, CodePage::Ansi)};
  }
  const auto mode = file_permissions(file);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (!mode || in.bad()) return std::nullopt;
  const Encoding encoding = detect(bytes);
  auto document = IniDocument::read(std::string_view(bytes).substr(bom(encoding).size()), code_page(encoding));
  if (!document) return std::nullopt;
  return Profile{mode, encoding, std::move(*document)};
}

bool store(std::wstring_view file, const Profile& profile, std::string_view bytes) {
  AtomicFile out(native_path(file));
  return (!profile.mode || out.SetPermissions(*profile.mode)) && out.Write(bom(profile.encoding)) &&
         out.Write(bytes) && out.Commit(true);
}

// Applies `edit` to the profile and writes it back only when the edit changed it, so a removal
// of what is not there neither touches nor creates the file.
template <typename Edit>
bool update(std::wstring_view file, const Edit& edit) {
  try {
    auto profile = load(file);
    if (!profile) return false;
    if (!edit(profile->document)) return true;
    const auto bytes = profile->document.bytes();
    return bytes && store(file, *profile, *bytes);
  } catch (...) {
    set_last_error(ENOMEM);
    return false;
  }
}

std::optional<std::wstring> stored_value(std::wstring_view file, std::wstring_view section, std::wstring_view key) {
  const auto profile = load(file);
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

std::vector<std::pair<std::wstring, std::wstring>> read_profile_section(std::wstring_view file,
                                                                        std::wstring_view section) {
  try {
    const auto profile = load(file);
    return profile ? profile->document.values(section) : std::vector<std::pair<std::wstring, std::wstring>>{};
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

// The INI engine over any file: reading never fails on content, a written value reads back as
// written (blanks around it and one pair of matching quotes aside, line breaks dropped), a
// write leaves the other keys as they were, and a deleted key reads as missing.
#include <fuzzer/FuzzedDataProvider.h>

#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/code_page.h"
#include "platform/profile.h"

namespace {

constexpr std::wstring_view kMissing = L"<missing>";

// A name the engine can store: letters and digits from the bytes, at least one.
std::wstring name_from(FuzzedDataProvider& input) {
  std::wstring name;
  for (const char c : input.ConsumeRandomLengthString(8)) name += static_cast<wchar_t>(L'a' + static_cast<unsigned char>(c) % 26);
  return name.empty() ? L"k" : name;
}

// What reading gives back for a written value: no line breaks or NULs (the Windows functions
// take zero-terminated texts), no blanks around it, and one pair of matching quotes removed.
std::wstring as_read_back(std::wstring value) {
  std::erase_if(value, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\0'; });
  const size_t first = value.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  value = value.substr(first, value.find_last_not_of(L" \t") - first + 1);
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir scratch;
  static const std::filesystem::path path = scratch.path() / "config.ini";
  static const std::wstring file = path.wstring();
  static const bool ansi_is_utf8 = [] {
    platform::set_ansi_code_page("UTF-8");
    return true;
  }();
  (void)ansi_is_utf8;

  FuzzedDataProvider input(data, size);
  const std::wstring section = name_from(input);
  const std::wstring key = name_from(input);
  const std::wstring other_key = key + L"_other";
  std::wstring value = platform::to_wide(platform::CodePage::Utf8, input.ConsumeRandomLengthString(64));
  std::erase(value, L'\0');
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  platform::read_profile_string(file, section, key, kMissing);
  platform::read_profile_int(file, section, key, 7);
  const std::wstring other_before = platform::read_profile_string(file, section, other_key, kMissing);

  fuzz::check(platform::write_profile_string(file, section, key, value), "a value can be written");
  fuzz::check(platform::read_profile_string(file, section, key, kMissing) == as_read_back(value),
              "a written value reads back");
  fuzz::check(platform::read_profile_string(file, section, other_key, kMissing) == other_before,
              "a write leaves the other keys as they were");
  fuzz::check(platform::delete_profile_key(file, section, key), "a key can be deleted");
  fuzz::check(platform::read_profile_string(file, section, key, kMissing) == kMissing, "a deleted key is missing");
  fuzz::check(platform::delete_profile_section(file, section), "a section can be deleted");
  fuzz::check(platform::read_profile_string(file, section, other_key, kMissing) == kMissing,
              "a deleted section has no keys");
  return 0;
}

/*
 * Reads the section into a map once and answers lookups from memory. Load and Names fold names the
 * same way, so an entry "Foo.DLL" is found as "foo.dll".
 */
#include "launcher_core/hot_updates.h"

#include "platform/profile.h"
#include "tq_common/string_helper.h"

namespace {

// The name as the profile functions compare it: blanks around it ignored, ASCII case folded.
std::wstring folded(std::wstring_view name) {
  const size_t first = name.find_first_not_of(L" \t");
  // A name of blanks alone becomes empty. For " ab " first is 1 and the last non-blank 2, so 2 + 1
  // - 1 = 2 characters remain.
  name = first == name.npos ? std::wstring_view() : name.substr(first, name.find_last_not_of(L" \t") + 1 - first);
  std::wstring text(name);
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

}  // namespace

HotUpdates HotUpdates::Load(const std::wstring& config_ini) {
  HotUpdates hot;
  // emplace keeps the first entry when two names fold alike.
  for (auto& [name, md5] : platform::read_profile_section(config_ini, L"hot_update"))
    hot.md5_by_name_.emplace(folded(name), std::move(md5));
  return hot;
}

bool HotUpdates::Names(const std::wstring& name, const std::wstring& md5) const {
  const auto it = md5_by_name_.find(folded(name));
  return it != md5_by_name_.end() && !it->second.empty() && equals_ignoring_case(it->second, md5);
}

#include "platform/ini_document.h"

#include <algorithm>
#include <cerrno>
#include <unordered_set>
#include <utility>

namespace platform {
namespace {

constexpr std::wstring_view kBlanks = L" \t";
constexpr std::wstring_view kLineBreaks = L"\r\n";
// What the Windows profile functions write; used until the text shows its own style.
constexpr std::wstring_view kDefaultLineBreak = L"\r\n";

std::wstring_view trim(std::wstring_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::wstring_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::wstring_view unquote(std::wstring_view text) {
  const bool quoted = text.size() >= 2 && text.front() == text.back() &&
                      (text.front() == L'"' || text.front() == L'\'');
  return quoted ? text.substr(1, text.size() - 2) : text;
}

wchar_t fold(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool same_name(std::wstring_view stored, std::wstring_view wanted) {
  return std::ranges::equal(stored, trim(wanted), [](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

std::wstring single_line(std::wstring_view text) {
  std::wstring kept(text);
  std::erase_if(kept, [](wchar_t c) { return kLineBreaks.find(c) != std::wstring_view::npos; });
  return kept;
}

// The converters give nothing at all when they cannot be set up; that must never pass for
// empty text, or a rewrite would wipe the file.
template <typename To, typename From>
std::optional<To> converted(const From& from, To to) {
  if (!from.empty() && to.empty()) {
    errno = EILSEQ;
    return std::nullopt;
  }
  return to;
}

size_t unit_size(CodePage page) { return page == CodePage::Utf16Le ? 2 : 1; }

// The line-break character (CR or LF) that the code unit at `at` holds, or 0. The ANSI code
// pages never use these bytes inside a character; a UTF-16LE unit holds one only when its
// high byte is zero.
char break_char(std::string_view bytes, size_t at, size_t unit) {
  if (at + unit > bytes.size() || (bytes[at] != '\r' && bytes[at] != '\n')) return 0;
  return bytes.substr(at + 1, unit - 1).find_first_not_of('\0') == std::string_view::npos ? bytes[at] : 0;
}

// The size in bytes of the line break at `at`: CR LF, LF or a lone CR, as the Windows
// profile functions read them; 0 when there is none.
size_t line_break_size(std::string_view bytes, size_t at, size_t unit) {
  const char c = break_char(bytes, at, unit);
  if (c == 0) return 0;
  return c == '\r' && break_char(bytes, at + unit, unit) == '\n' ? 2 * unit : unit;
}

}  // namespace

IniDocument::IniDocument(CodePage page) : page_(page) {}

std::optional<IniDocument> IniDocument::read(std::string_view bytes, CodePage page) {
  IniDocument document(page);
  document.source_ = bytes;
  const size_t unit = unit_size(page);
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = pos;
    while (end < bytes.size() && line_break_size(bytes, end, unit) == 0) end += unit;
    end = std::min(end, bytes.size());  // an odd last byte of UTF-16LE stays with its line
    const std::string_view source = bytes.substr(pos, end - pos);
    const std::string_view line_break = bytes.substr(end, line_break_size(bytes, end, unit));
    auto text = converted(source, to_wide(page, source));
    if (!text) return std::nullopt;
    document.lines_.push_back(parse(std::move(*text), Span{pos, source.size()}, std::string(line_break)));
    if (document.line_break_.empty()) document.line_break_ = line_break;
    pos = end + line_break.size();
  }
  if (document.line_break_.empty()) document.line_break_ = from_wide(page, kDefaultLineBreak);
  return document;
}

IniDocument::Line IniDocument::parse(std::wstring text, std::optional<Span> source, std::string line_break) {
  Line line{Kind::Other, {}, std::move(text), std::move(source), std::move(line_break)};
  const std::wstring_view body = trim(line.text);
  if (body.starts_with(L'[')) {
    // An unclosed header runs to the end of the line.
    line.kind = Kind::Section;
    line.name = trim(body.substr(1, body.find(L']') - 1));
  } else if (const size_t equals = body.find(L'='); equals != std::wstring_view::npos &&
                                                    !body.starts_with(L';') && !body.starts_with(L'#')) {
    line.kind = Kind::Key;
    line.name = trim(body.substr(0, equals));
  }
  return line;
}

std::optional<IniDocument::Section> IniDocument::find_section(std::wstring_view name) const {
  const auto is_header = [](const Line& line) { return line.kind == Kind::Section; };
  const auto header = std::ranges::find_if(lines_, [&](const Line& line) {
    return is_header(line) && same_name(line.name, name);
  });
  if (header == lines_.end()) return std::nullopt;
  const auto end = std::find_if(header + 1, lines_.end(), is_header);
  return Section{static_cast<size_t>(header - lines_.begin()), static_cast<size_t>(end - lines_.begin())};
}

std::optional<size_t> IniDocument::find_key(Section section, std::wstring_view name) const {
  for (size_t i = section.header + 1; i < section.end; ++i) {
    if (lines_[i].kind == Kind::Key && same_name(lines_[i].name, name)) return i;
  }
  return std::nullopt;
}

size_t IniDocument::last_key_or_header(Section section) const {
  size_t last = section.header;
  for (size_t i = section.header + 1; i < section.end; ++i) {
    if (lines_[i].kind == Kind::Key) last = i;
  }
  return last;
}

void IniDocument::insert(size_t at, std::wstring text) {
  // Only the last line can lack a break; a line added after it needs one in between.
  if (at > 0 && lines_[at - 1].line_break.empty()) {
    Line& last = lines_[at - 1];
    last.line_break = line_break_;
    // Its bytes as read may end in an odd byte of UTF-16LE, which would put every unit after
    // it out of step and the added lines out of reach: it is written from its text instead,
    // the stray byte as the U+FFFD it reads as.
    if (last.source && last.source->size % unit_size(page_) != 0) last.source.reset();
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), parse(std::move(text), std::nullopt, line_break_));
}

std::optional<std::wstring> IniDocument::value(std::wstring_view section, std::wstring_view key) const {
  const auto found_section = find_section(section);
  if (!found_section) return std::nullopt;
  const auto found_key = find_key(*found_section, key);
  if (!found_key) return std::nullopt;
  return value_of(lines_[*found_key]);
}

std::vector<std::pair<std::wstring, std::wstring>> IniDocument::values(std::wstring_view section) const {
  std::vector<std::pair<std::wstring, std::wstring>> values;
  const auto found = find_section(section);
  if (!found) return values;
  std::unordered_set<std::wstring> seen;
  for (size_t i = found->header + 1; i < found->end; ++i) {
    const Line& line = lines_[i];
    std::wstring folded(line.name.size(), L'\0');
    std::ranges::transform(line.name, folded.begin(), fold);
    if (line.kind == Kind::Key && seen.insert(std::move(folded)).second) values.emplace_back(line.name, value_of(line));
  }
  return values;
}

std::wstring IniDocument::value_of(const Line& key) {
  const std::wstring_view text = key.text;
  return std::wstring(unquote(trim(text.substr(text.find(L'=') + 1))));
}

void IniDocument::set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  const std::wstring section_name(trim(single_line(section)));
  const std::wstring key_name(trim(single_line(key)));
  const std::wstring new_value = single_line(value);
  if (!find_section(section_name)) insert(lines_.size(), L"[" + section_name + L"]");
  const Section found = *find_section(section_name);
  if (const auto at = find_key(found, key_name)) {
    Line& line = lines_[*at];
    line.text.replace(line.text.find(L'=') + 1, std::wstring::npos, new_value);
    line.source.reset();
  } else {
    insert(last_key_or_header(found) + 1, key_name + L"=" + new_value);
  }
}

bool IniDocument::remove_key(std::wstring_view section, std::wstring_view key) {
  bool removed = false;
  while (const auto found = find_section(section)) {
    const auto at = find_key(*found, key);
    if (!at) break;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*at));
    removed = true;
  }
  return removed;
}

bool IniDocument::remove_section(std::wstring_view section) {
  bool removed = false;
  while (const auto found = find_section(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(found->end));
    removed = true;
  }
  return removed;
}

std::optional<std::string> IniDocument::bytes() const {
  std::string bytes;
  for (const Line& line : lines_) {
    if (line.source) {
      bytes.append(source_, line.source->offset, line.source->size);
    } else if (const auto text = converted(line.text, from_wide(page_, line.text))) {
      bytes += *text;
    } else {
      return std::nullopt;
    }
    bytes += line.line_break;
  }
  return bytes;
}

}  // namespace platform

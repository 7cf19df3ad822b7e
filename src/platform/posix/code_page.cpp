#include "platform/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/posix/unicode_forms.h"

namespace platform {
namespace {

// iconv's name for wchar_t in the host's byte order.
constexpr const char* kWideName = "WCHAR_T";
constexpr wchar_t kReplacement = 0xFFFD;

std::string& ansi_override() {
  static std::string name;
  return name;
}

// The locale's codeset as the environment sets it; the process itself never calls
// setlocale, so it is asked for once, in a scratch locale.
std::string environment_codeset() {
  static const std::string codeset = [] {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (loc == nullptr) return std::string("UTF-8");
    std::string name = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return name == "ANSI_X3.4-1968" ? std::string("UTF-8") : name;
  }();
  return codeset;
}

// glibc's converters take UTF-8 in its old, wider sense (five- and six-byte forms, values up
// to 2^31, in and out) and step through bad UTF-16 byte by byte, which shifts every later
// character; so the Unicode forms are converted by our own strict code, also where UTF-8 is
// the ANSI code page, and iconv serves the other code pages.
enum class Form { Utf8, Utf16Le, Other };

bool names_utf8(std::string_view name) {
  std::string folded;
  for (const char c : name)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return folded == "UTF8";
}

Form form_of(CodePage page) {
  switch (page) {
    case CodePage::Utf8: return Form::Utf8;
    case CodePage::Utf16Le: return Form::Utf16Le;
    case CodePage::Ansi: break;
  }
  return names_utf8(ansi_code_page()) ? Form::Utf8 : Form::Other;
}

class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  void reset() {
    if (valid()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }

  // Converts as much as possible; returns false on an invalid or unrepresentable sequence
  // (EILSEQ) or a truncated one at the end (EINVAL), with `in` left at that sequence.
  bool run(const char*& in, size_t& in_left, std::string& out) {
    char buffer[4096];
    while (in_left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t rc = iconv(cd_, const_cast<char**>(&in), &in_left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// Opening a converter costs far more than a short conversion, so each thread keeps the ones it
// has used; each use starts from the initial shift state.
Converter& converter(const std::string& to, const std::string& from) {
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> cache;
  auto& slot = cache[{to, from}];
  if (!slot) slot = std::make_unique<Converter>(to, from);
  slot->reset();
  return *slot;
}

void append_wide(std::string& out, wchar_t c) {
  out.append(reinterpret_cast<const char*>(&c), sizeof c);
}

}  // namespace

std::string ansi_code_page() {
  return ansi_override().empty() ? environment_codeset() : ansi_override();
}

void set_ansi_code_page(std::string name) { ansi_override() = std::move(name); }

std::wstring to_wide(CodePage page, std::string_view text) {
  if (text.empty()) return {};
  switch (form_of(page)) {
    case Form::Utf8: return decode_utf8(text);
    case Form::Utf16Le: return decode_utf16le(text);
    case Form::Other: break;
  }
  Converter& conv = converter(kWideName, ansi_code_page());
  if (!conv.valid()) return {};
  std::string bytes;
  const char* in = text.data();
  size_t left = text.size();
  while (!conv.run(in, left, bytes)) {
    // Each undecodable byte becomes one replacement character, as the system routine does.
    append_wide(bytes, kReplacement);
    ++in;
    --left;
  }
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

std::string from_wide(CodePage page, std::wstring_view text) {
  if (text.empty()) return {};
  switch (form_of(page)) {
    case Form::Utf8: return encode_utf8(text, page == CodePage::Ansi ? U'?' : U'\uFFFD');
    case Form::Utf16Le: return encode_utf16le(text);
    case Form::Other: break;
  }
  Converter& conv = converter(ansi_code_page(), kWideName);
  if (!conv.valid()) return {};
  std::string out;
  const char* in = reinterpret_cast<const char*>(text.data());
  size_t left = text.size() * sizeof(wchar_t);
  while (!conv.run(in, left, out)) {
    out += '?';
    in += sizeof(wchar_t);
    left -= std::min(left, sizeof(wchar_t));
  }
  return out;
}

}  // namespace platform

#pragma once
// The text of one INI file as a list of lines, read from the file's bytes in a code page.
// Lines that are neither a section header nor a key=value pair (comments, blank lines,
// anything unknown) are kept as they are, and every line keeps its own line break. A line
// that is not edited keeps its bytes even where they do not decode, so the file comes back
// byte for byte except for the lines an edit touched (and a last line of UTF-16LE ending in an
// odd byte, when a line is added after it: that byte becomes the U+FFFD it reads as). A line break is CR LF, LF or a lone CR,
// each a whole code unit of the code page.
//
// Section and key names compare without regard to ASCII case, with blanks (space, tab) around
// them ignored. When a section or a key appears twice, the first one is the one that counts.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/code_page.h"

namespace platform {

class IniDocument {
 public:
  // The document of `bytes` (without byte-order mark); nothing, with errno set, when the code
  // page cannot be converted at all.
  static std::optional<IniDocument> read(std::string_view bytes, CodePage page);

  // The key's value without surrounding blanks and without one pair of matching surrounding
  // quotes ("" or ''); nothing when the section or the key is missing.
  std::optional<std::wstring> value(std::wstring_view section, std::wstring_view key) const;
  // Every key of the section with its value as value() gives it, in the order of the file; a
  // key that appears again counts once, with its first value. Empty when the section is missing.
  std::vector<std::pair<std::wstring, std::wstring>> values(std::wstring_view section) const;

  // Replaces the value of an existing key in place (the text up to its '=' is kept), or adds
  // the key after the last key of its section, adding the section at the end when missing.
  // Line breaks in the arguments are dropped, so no argument can add a line of its own.
  void set(std::wstring_view section, std::wstring_view key, std::wstring_view value);

  // Remove every occurrence of the key in the section, or every section of that name with
  // all its lines, so that nothing of it can be read afterwards. True when a line went away.
  bool remove_key(std::wstring_view section, std::wstring_view key);
  bool remove_section(std::wstring_view section);

  // The document in its code page; nothing, with errno set, when an edited line cannot be
  // converted at all.
  std::optional<std::string> bytes() const;

 private:
  enum class Kind { Section, Key, Other };
  // Bytes of the file as read.
  struct Span {
    size_t offset;
    size_t size;
  };
  struct Line {
    Kind kind;
    std::wstring name;           // the trimmed section or key name
    std::wstring text;           // without its line break
    std::optional<Span> source;  // the bytes of the text as read, until it is edited
    std::string line_break;      // its bytes; empty only on a last line that has none
  };
  // A section's header line and the end of its lines (the next header or the end of text).
  struct Section {
    size_t header;
    size_t end;
  };

  explicit IniDocument(CodePage page);
  static Line parse(std::wstring text, std::optional<Span> source, std::string line_break);
  std::optional<Section> find_section(std::wstring_view name) const;
  std::optional<size_t> find_key(Section section, std::wstring_view name) const;
  static std::wstring value_of(const Line& key);
  size_t last_key_or_header(Section section) const;
  void insert(size_t at, std::wstring text);

  CodePage page_;
  std::string source_;  // the file's bytes as read
  std::vector<Line> lines_;
  std::string line_break_;  // for added lines
};

}  // namespace platform

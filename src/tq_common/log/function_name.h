#pragma once
// The qualified name of the enclosing function ("Class::Method", "namespace::function"), cut
// at compile time from the compiler's pretty function text: the return type, the parameter
// list, the qualifiers and the template-argument note are dropped. Inside a lambda the name is
// that of the function the lambda is written in; an operator keeps its symbol
// ("Class::operator()", "Class::operator bool"). The cut costs nothing at run time.
#include <array>
#include <cstddef>
#include <string_view>

namespace log_detail {

constexpr bool is_identifier_char(char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Position of the keyword "operator" as a whole word, or npos.
constexpr size_t find_operator_keyword(std::string_view text) {
  constexpr std::string_view kKeyword = "operator";
  for (size_t at = text.find(kKeyword); at != text.npos; at = text.find(kKeyword, at + 1)) {
    const size_t after = at + kKeyword.size();
    if ((at == 0 || !is_identifier_char(text[at - 1])) &&
        (after == text.size() || !is_identifier_char(text[after])))
      return at;
  }
  return text.npos;
}

// Position of the "(" that opens the function's parameter list (npos when there is none).
// Parentheses inside template arguments and the "(*" of a declarator around the name (a
// function returning a function pointer) do not count.
constexpr size_t parameter_list_start(std::string_view text) {
  const size_t keyword = find_operator_keyword(text);
  size_t from = 0;
  if (keyword != text.npos) {
    from = keyword + std::string_view("operator").size();
    if (text.substr(from).starts_with("()")) return from + 2;
    // A symbol operator (<, <<, ->*, [], ...) runs up to the parameter list; a conversion
    // operator's type or "new"/"delete" is scanned like any other text.
    if (from < text.size() && text[from] != ' ') return text.find('(', from);
  }
  int angle = 0;
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] == '<') ++angle;
    if (text[i] == '>') --angle;
    const bool declarator = i + 1 < text.size() && (text[i + 1] == '*' || text[i + 1] == '&');
    if (text[i] == '(' && angle == 0 && !declarator) return i;
  }
  return text.npos;
}

// Start of the name that ends at `end`: after the last space outside template arguments
// before it (the end of the return type), never inside an operator's own text.
constexpr size_t name_start(std::string_view text, size_t end) {
  const size_t keyword = find_operator_keyword(text.substr(0, end));
  int angle = 0;
  for (size_t i = keyword != text.npos ? keyword : end; i-- > 0;) {
    if (text[i] == '>') ++angle;
    if (text[i] == '<') --angle;
    if (text[i] == ' ' && angle == 0) return i + 1;
  }
  return 0;
}

constexpr std::string_view qualified_function_name(std::string_view pretty) {
  const std::string_view text = pretty.substr(0, pretty.find(" [with "));
  const size_t end = parameter_list_start(text);
  const size_t stop = end == text.npos ? text.size() : end;
  const std::string_view name = text.substr(0, stop).substr(name_start(text, stop));
  return name.empty() ? pretty : name;
}

// A name as a zero-terminated array of `Char` (`Size` leaves room for the terminator).
template <typename Char, size_t Size>
consteval std::array<Char, Size> name_array(std::string_view name) {
  std::array<Char, Size> out{};
  for (size_t i = 0; i < name.size(); ++i) out[i] = static_cast<Char>(static_cast<unsigned char>(name[i]));
  return out;
}

}  // namespace log_detail

// A constant name (any constant expression that converts to std::string_view) as a constant,
// zero-terminated array of `Char` (char or wchar_t).
#define VEXA_NAME_ARRAY(Char, name) \
  ::log_detail::name_array<Char, std::string_view(name).size() + 1>(std::string_view(name))

// The enclosing function's qualified name, in the same form.
#define VEXA_FUNCTION_NAME(Char) VEXA_NAME_ARRAY(Char, ::log_detail::qualified_function_name(__PRETTY_FUNCTION__))

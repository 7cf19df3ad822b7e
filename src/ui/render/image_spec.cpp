/*
 * Reads the text of an image attribute into an ImageSpec: Parse cuts out the key and value pairs,
 * and apply converts each value into its field, a repeated key overwriting the earlier one.
 */
#include "ui/render/image_spec.h"

#include <algorithm>

#include "ui/attribute_values.h"

namespace ui {
namespace {

std::wstring_view trim(std::wstring_view text) {
  const size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

void apply(ImageSpec& look, std::wstring_view key, std::wstring_view value) {
  if (key == L"file") {
    look.file = value;
  } else if (key == L"source") {
    look.source = attr::ToRect(value);
  } else if (key == L"corner") {
    look.corner = attr::ToRect(value);
  } else if (key == L"fade") {
    look.fade = attr::ToInt(value, 0, 255);
  }
}

}  // namespace

ImageSpec ImageSpec::Parse(std::wstring_view text) {
  ImageSpec look;
  if (text.find(L"='") == text.npos) {
    look.file = trim(text);
    return look;
  }
  size_t at = 0;
  for (;;) {
    const size_t equals = text.find(L"='", at);
    if (equals == text.npos) break;
    const size_t close = text.find(L'\'', equals + 2);
    // An unclosed quote ends the parse; the pairs before it are kept.
    if (close == text.npos) break;
    apply(look, trim(text.substr(at, equals - at)), text.substr(equals + 2, close - equals - 2));
    // Blanks between pairs fall into the next key's slice, where trim removes them.
    at = close + 1;
  }
  return look;
}

}  // namespace ui

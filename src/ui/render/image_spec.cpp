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

void apply(ImageSpec& spec, std::wstring_view key, std::wstring_view value) {
  if (key == L"file") {
    spec.file = value;
  } else if (key == L"source") {
    spec.source = attr::ToRect(value);
  } else if (key == L"corner") {
    spec.corner = attr::ToRect(value);
  } else if (key == L"fade") {
    spec.fade = std::clamp(attr::ToInt(value), 0, 255);
  }
}

}  // namespace

ImageSpec ImageSpec::Parse(std::wstring_view text) {
  ImageSpec spec;
  if (text.find(L"='") == text.npos) {
    spec.file = trim(text);
    return spec;
  }
  size_t at = 0;
  for (;;) {
    const size_t equals = text.find(L"='", at);
    if (equals == text.npos) break;
    const size_t close = text.find(L'\'', equals + 2);
    if (close == text.npos) break;
    apply(spec, trim(text.substr(at, equals - at)), text.substr(equals + 2, close - equals - 2));
    at = close + 1;
  }
  return spec;
}

}  // namespace ui

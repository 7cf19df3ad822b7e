#pragma once
// The families text is drawn with, tried in order by each system's text engine
// (TextRasterizer): the first family the system has wins, per character where the system
// falls back (Linux).
//
// Layouts name the face of the system they were made for ("微软雅黑"), which few machines
// here have; asked for it alone, fontconfig would take its default face for Latin, much
// wider, and the CJK face only per character, so a short mixed text such as
// "正在更新中...100.0%" would no longer fit the box the layout gives it. The list is the
// layout's face (where a machine has it, it wins), the same face by its English name (what
// Windows knows it by in every language, and what a Wine prefix can map to an installed
// face), the CJK face the Linux build installs (scripts/install-deps), whose Latin letters
// match the layout's metrics, then the generic sans-serif face.
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

namespace ui {

// `face` empty gives the list without it; a face the list holds anyway is not named twice.
inline std::vector<std::wstring> font_families(std::wstring_view face) {
  std::vector<std::wstring> families;
  if (!face.empty()) families.emplace_back(face);
  for (const std::wstring_view family : {L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"sans-serif"})
    if (family != face) families.emplace_back(family);
  return families;
}

// The same list as pango and fontconfig take it: UTF-8 names joined by commas.
inline std::string font_family_list(std::wstring_view face) {
  std::string list;
  for (const std::wstring& family : font_families(face)) {
    if (!list.empty()) list += ',';
    list += platform::from_wide(platform::CodePage::Utf8, family);
  }
  return list;
}

}  // namespace ui

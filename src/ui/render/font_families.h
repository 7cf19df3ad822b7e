#pragma once
// The family list text is drawn with. Layouts name the face of the system they were made for
// ("微软雅黑"), which few machines here have; asked for it alone, fontconfig would take its
// default face for Latin, much wider, and the CJK face only per character, so a short mixed
// text such as "正在更新中...100.0%" would no longer fit the box the layout gives it. The
// list is the layout's face (where a machine has it, it wins), then the CJK face the build
// installs (scripts/install-deps), whose Latin letters match the layout's metrics, then the
// generic sans-serif face.
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::string_view kInstalledCjkFamily = "WenQuanYi Micro Hei";

// `face` in UTF-8; empty gives the list without it.
inline std::string font_families(std::string_view face) {
  std::string families(face);
  if (!families.empty()) families += ',';
  families += kInstalledCjkFamily;
  families += ",sans-serif";
  return families;
}

}  // namespace ui

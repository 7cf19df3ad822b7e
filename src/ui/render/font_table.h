#pragma once
// The fonts of a window's layout by id, and the default font for ids the table lacks. Sizes
// are pixel heights at 100 % scale; drawing scales them with the window's DPI.
#include <map>
#include <string>

namespace ui {

// The largest font size a layout may ask for.
inline constexpr int kMaxFontSize = 256;

struct Font {
  std::wstring face = L"sans-serif";
  int size = 12;
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

class FontTable {
 public:
  void Add(int id, Font font) { fonts_[id] = std::move(font); }
  void SetDefault(Font font) { default_ = std::move(font); }
  const Font& GetDefault() const { return default_; }
  // The font with this id; the default font for -1 and for ids not in the table.
  const Font& Get(int id) const {
    const auto found = fonts_.find(id);
    return found != fonts_.end() ? found->second : default_;
  }

 private:
  std::map<int, Font> fonts_;
  Font default_;
};

}  // namespace ui

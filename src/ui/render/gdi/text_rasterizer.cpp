// The system's text engine on Windows: GDI draws one line white on black into a 32-bit DIB in
// grey-scale anti-aliasing; one channel of it is the glyph coverage. (GDI writes no alpha of its
// own into such a bitmap, so text is never drawn straight onto the window's pixels.)
#include "ui/render/text_rasterizer.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ui/render/font_families.h"

namespace ui {
namespace {

int CALLBACK note_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// Whether the system has a family of this name (the names Wine's font replacements add count).
bool family_installed(HDC dc, const std::wstring& family) {
  static std::mutex lock;
  static std::map<std::wstring, bool> known;
  const std::lock_guard guard(lock);
  const auto cached = known.find(family);
  if (cached != known.end()) return cached->second;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  family.copy(wanted.lfFaceName, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(dc, &wanted, note_found, reinterpret_cast<LPARAM>(&found), 0);
  return known[family] = found;
}

// The first family of the list the system has; the last one (the system's own choice) else.
std::wstring resolve_family(HDC dc, const std::wstring& face) {
  const std::vector<std::wstring> families = font_families(face);
  const auto found = std::find_if(families.begin(), families.end() - 1,
                                  [&](const std::wstring& family) { return family_installed(dc, family); });
  return *found;
}

struct DcRelease {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ObjectRelease {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using DcPtr = std::unique_ptr<std::remove_pointer_t<HDC>, DcRelease>;
using ObjectPtr = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, ObjectRelease>;

// A face's ascent and descent in design units; em 0 where the face has no outlines.
struct DesignMetrics {
  LONG em = 0;
  LONG ascent = 0;
  LONG descent = 0;
};

// Measured once per face, weight and slant: it takes a second font, made one em large. `dc`
// holds `font_at_size` (the face at the size being drawn) and keeps it.
DesignMetrics design_metrics(HDC dc, HGDIOBJ font_at_size, LOGFONTW look) {
  static std::mutex lock;
  static std::map<std::tuple<std::wstring, LONG, BYTE>, DesignMetrics> known;
  const std::lock_guard guard(lock);
  const auto key = std::make_tuple(std::wstring(look.lfFaceName), look.lfWeight, look.lfItalic);
  const auto cached = known.find(key);
  if (cached != known.end()) return cached->second;
  DesignMetrics metrics;
  OUTLINETEXTMETRICW outline{};
  outline.otmSize = sizeof(outline);
  if (GetOutlineTextMetricsW(dc, sizeof(outline), &outline) != 0 && outline.otmEMSquare != 0) {
    look.lfHeight = -static_cast<LONG>(outline.otmEMSquare);
    const ObjectPtr design_font(CreateFontIndirectW(&look));
    TEXTMETRICW design{};
    SelectObject(dc, design_font.get());
    if (GetTextMetricsW(dc, &design) != 0)
      metrics = {static_cast<LONG>(outline.otmEMSquare), design.tmAscent, design.tmDescent};
    SelectObject(dc, font_at_size);
  }
  return known[key] = metrics;
}

}  // namespace

struct TextRasterizer::Impl {
  DcPtr dc{CreateCompatibleDC(nullptr)};
  ObjectPtr font;
  TEXTMETRICW metrics{};
  int line_height = 0;
  int baseline = 0;  // from the top of the line box

  void MeasureLine(const LOGFONTW& look, int pixel_size);
};

// The line box as the Linux text engine makes it, so that lines stand as far apart there as
// here: the font's ascent and descent at the size, each rounded up to whole pixels on its own.
// GDI rounds the scaled values to the nearest pixel, so they come from the design units instead.
void TextRasterizer::Impl::MeasureLine(const LOGFONTW& look, int pixel_size) {
  line_height = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
  baseline = static_cast<int>(metrics.tmAscent);
  const DesignMetrics design = design_metrics(dc.get(), font.get(), look);
  if (design.em == 0) return;
  const auto scaled_up = [&](LONG units) {
    return static_cast<int>((static_cast<long long>(units) * pixel_size + design.em - 1) / design.em);
  };
  baseline = scaled_up(design.ascent);
  line_height = baseline + scaled_up(design.descent);
}

TextRasterizer::TextRasterizer(const Font& font, int pixel_size) : impl_(std::make_unique<Impl>()) {
  LOGFONTW look{};
  look.lfHeight = -std::max(pixel_size, 1);  // negative: the em height, as the other systems size text
  look.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  look.lfItalic = font.italic ? TRUE : FALSE;
  look.lfUnderline = font.underline ? TRUE : FALSE;
  look.lfCharSet = DEFAULT_CHARSET;
  look.lfQuality = ANTIALIASED_QUALITY;  // grey, never sub-pixel: the window may be transparent
  resolve_family(impl_->dc.get(), font.face).copy(look.lfFaceName, LF_FACESIZE - 1);
  impl_->font.reset(CreateFontIndirectW(&look));
  SelectObject(impl_->dc.get(), impl_->font.get());
  GetTextMetricsW(impl_->dc.get(), &impl_->metrics);
  impl_->MeasureLine(look, std::max(pixel_size, 1));
}

TextRasterizer::~TextRasterizer() = default;

int TextRasterizer::LineHeight() const { return impl_->line_height; }

int TextRasterizer::Width(std::wstring_view line) const {
  SIZE size{};
  GetTextExtentPoint32W(impl_->dc.get(), line.data(), static_cast<int>(line.size()), &size);
  return static_cast<int>(size.cx);
}

GlyphRun TextRasterizer::Draw(std::wstring_view line) const {
  GlyphRun run;
  if (line.empty()) return run;
  HDC dc = impl_->dc.get();
  std::vector<WORD> glyphs(line.size());
  GetGlyphIndicesW(dc, line.data(), static_cast<int>(line.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  run.missing_glyphs = static_cast<int>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));

  // Room on both sides for overhangs (italics, glyphs that reach past their advance).
  const int margin = static_cast<int>(impl_->metrics.tmAveCharWidth + impl_->metrics.tmOverhang);
  run.bounds = {-margin, 0, Width(line) + margin, LineHeight()};
  const int width = run.bounds.Width(), height = run.bounds.Height();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ObjectPtr bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return run;
  const HGDIOBJ previous = SelectObject(dc, bitmap.get());
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  TextOutW(dc, margin, impl_->baseline, line.data(), static_cast<int>(line.size()));
  GdiFlush();
  SelectObject(dc, previous);

  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  run.coverage.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::transform(pixels, pixels + run.coverage.size(), run.coverage.begin(),
                 [](std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); });  // green
  return run;
}

}  // namespace ui

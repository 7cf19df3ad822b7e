// The layout XML builder, headless: any text builds a control tree (or none) without harm; the
// window's numbers and the default font lie in their ranges; the tree lays out, takes its
// timers and draws into a small in-memory canvas.
#include <algorithm>
#include <string_view>

#include "fuzz_support.h"
#include "ui/attribute_values.h"
#include "ui/layout/layout_builder.h"

namespace {

class Host final : public ui::PaintManagerHost {
 public:
  void OnNotify(const ui::Notification&) override {}
  void OnScaleChanged(int, int) override {}
  ui::TimePoint Now() const override { return {}; }
};

bool is_length(int value) { return value >= 0 && value <= ui::attr::kMaxLength; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Host host;
  ui::PaintManager manager(host);
  std::unique_ptr<ui::Control> root =
      ui::LayoutBuilder::Build(std::string_view(reinterpret_cast<const char*>(data), size), manager, nullptr);
  const ui::WindowSpec& window = manager.Window();
  fuzz::check(is_length(window.size.cx) && is_length(window.size.cy) && is_length(window.min_size.cx) &&
                  is_length(window.min_size.cy),
              "the window's sizes are in range");
  const int font_size = manager.Fonts().GetDefault().size;
  fuzz::check(font_size >= 1 && font_size <= ui::kMaxFontSize, "the default font's size is in range");
  if (!root) return 0;

  manager.SetRoot(std::move(root));
  // A small client area keeps each run fast; layout and drawing still meet every control.
  const ui::Size client{std::min(window.size.cx, 96), std::min(window.size.cy, 64)};
  manager.SetClientSize(client);
  manager.FireTimers(ui::TimePoint{} + std::chrono::hours(1));
  ui::Canvas canvas;
  canvas.Resize(client);
  if (!canvas.IsEmpty()) manager.Paint(canvas);
  return 0;
}

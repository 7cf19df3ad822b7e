// The generated images of the linked skin archive, looked at where a person would notice a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "test_window.h"

namespace ui_test {
namespace {

// The green channel of a pixel (opaque images: no unpremultiplying needed).
int green_at(const ui::Canvas& image, double x, double y) {
  const std::uint32_t word = image.Row(static_cast<int>(std::lround(y)))[std::lround(x)];
  return static_cast<int>((word >> 8) & 0xFFu);
}

class SkinImagesTest : public HeadlessTest {};

TEST_F(SkinImagesTest, TheCometTailBrightensEvenlyTowardsItsHead) {
  TestWindow window;
  ASSERT_TRUE(window.Create(nullptr, L"update"));
  const ui::Canvas* strip = window.GetPaintManager().Images().Get(L"framework/launch_update_frame.png");
  ASSERT_NE(strip, nullptr);
  // Frame 0: the head at the top of the 360-pixel badge, the tail 1.45 turns of pi behind it
  // on the 134-pixel track. Walk the tail from its end to its head, about a pixel a step.
  constexpr double kCentre = 180, kRadius = 134, kHead = -std::numbers::pi / 2, kTail = 1.45 * std::numbers::pi;
  const int steps = static_cast<int>(kTail * kRadius);
  std::vector<int> green;
  for (int i = 0; i <= steps - 12; ++i) {  // the head's glow ends the tail
    const double angle = kHead - kTail + kTail * i / steps;
    green.push_back(green_at(*strip, kCentre + kRadius * std::cos(angle), kCentre + kRadius * std::sin(angle)));
  }
  // Overlapping pieces blended twice show as light seams: the brightness drops after each.
  int seams = 0;
  for (size_t i = 1; i < green.size(); ++i)
    if (green[i] + 2 < green[i - 1]) ++seams;
  EXPECT_EQ(seams, 0);
  EXPECT_GT(green.back(), green.front() + 100) << "the tail does not brighten";
}

}  // namespace
}  // namespace ui_test

#include "ui/render/area_scaler.h"

#include <algorithm>
#include <cmath>

namespace ui {

AreaScaler::AreaScaler(int in_width, int in_height, Canvas& out)
    : in_width_(in_width),
      in_height_(in_height),
      out_width_(out.GetSize().cx),
      out_height_(out.GetSize().cy),
      out_(out),
      current_(static_cast<size_t>(out_width_) * 4),
      next_(static_cast<size_t>(out_width_) * 4) {
  columns_.reserve(static_cast<size_t>(in_width));
  for (int x = 0; x < in_width; ++x) columns_.push_back(ShareOf(x, in_width, out_width_));
}

AreaScaler::Share AreaScaler::ShareOf(int index, int in_size, int out_size) {
  // Input pixel `index` spans [index * out_size, (index + 1) * out_size); output pixel o spans
  // [o * in_size, (o + 1) * in_size). Exact in integers: no pixel is lost or counted twice.
  const std::int64_t start = std::int64_t{index} * out_size;
  const int first = static_cast<int>(start / in_size);
  const std::int64_t end_of_first = std::int64_t{first + 1} * in_size;
  return {first, std::min<std::int64_t>(start + out_size, end_of_first) - start};
}

void AreaScaler::AddRow(const std::uint8_t* rgba) {
  if (in_row_ >= in_height_) return;
  // A share of `inside` units is inside / in_height of an output row's height.
  const Share row = ShareOf(in_row_++, in_height_, out_height_);
  const float height = static_cast<float>(in_height_);
  Accumulate(current_, rgba, static_cast<float>(row.inside) / height);
  if (row.inside < out_height_) Accumulate(next_, rgba, static_cast<float>(out_height_ - row.inside) / height);
  // The output row is complete once an input row reaches its end.
  if (row.inside < out_height_ || (std::int64_t{in_row_} * out_height_) % in_height_ == 0) Flush();
}

void AreaScaler::Accumulate(std::vector<float>& row, const std::uint8_t* rgba, float row_weight) const {
  // A pixel adds its value times the part of an output pixel's area it covers there: its
  // height share (row_weight) times its width share (inside / in_width).
  const float width = static_cast<float>(in_width_);
  for (int x = 0; x < in_width_; ++x) {
    const std::uint8_t* pixel = rgba + 4 * static_cast<size_t>(x);
    const float alpha = static_cast<float>(pixel[3]) / 255.0f;
    const float value[4] = {static_cast<float>(pixel[0]) * alpha, static_cast<float>(pixel[1]) * alpha,
                            static_cast<float>(pixel[2]) * alpha, static_cast<float>(pixel[3])};
    const Share column = columns_[static_cast<size_t>(x)];
    const float first = row_weight * static_cast<float>(column.inside) / width;
    const float rest = row_weight * static_cast<float>(out_width_ - column.inside) / width;
    float* target = row.data() + 4 * static_cast<size_t>(column.first);
    for (int c = 0; c < 4; ++c) target[c] += value[c] * first;
    if (rest > 0 && column.first + 1 < out_width_)
      for (int c = 0; c < 4; ++c) target[4 + c] += value[c] * rest;
  }
}

void AreaScaler::Flush() {
  if (out_row_ < out_height_) {
    std::uint32_t* words = out_.Row(out_row_);
    const auto channel = [](float sum) {
      return static_cast<std::uint32_t>(std::clamp(std::lround(sum), 0L, 255L));
    };
    for (int x = 0; x < out_width_; ++x) {
      const float* sum = current_.data() + 4 * static_cast<size_t>(x);
      const std::uint32_t argb = channel(sum[3]) << 24 | channel(sum[0]) << 16 | channel(sum[1]) << 8 | channel(sum[2]);
      words[static_cast<size_t>(x)] = argb;
    }
  }
  ++out_row_;
  std::swap(current_, next_);
  std::fill(next_.begin(), next_.end(), 0.0f);
}

}  // namespace ui

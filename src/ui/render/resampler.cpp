#include "ui/render/resampler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/render/pixel_ops.h"

namespace ui {
namespace {

// Weights are fixed-point: a destination pixel's weights sum to kOne. With 8 bits, a weighted
// sum of two channels fits the 16-bit halves of one 32-bit word (at most 255 * 256), so one
// multiplication serves two channels.
constexpr int kOne = 256;

// What the destination pixels of one direction read: for each, `stride` source pixels (counted
// from the source rectangle's start, always inside it) and their weights, which sum to kOne.
// Unused places weigh 0 and repeat a pixel the destination pixel reads anyway.
struct AxisTaps {
  int stride = 1;
  std::vector<int> index;
  std::vector<int> weight;

  AxisTaps(int taps, int count) : stride(taps), index(static_cast<size_t>(taps * count)), weight(index.size()) {}
  int* Index(int d) { return index.data() + static_cast<std::ptrdiff_t>(d) * stride; }
  int* Weight(int d) { return weight.data() + static_cast<std::ptrdiff_t>(d) * stride; }
};

// Destination pixels [from, to) showing as many source pixels.
AxisTaps copy_taps(int from, int to) {
  AxisTaps taps(1, to - from);
  for (int d = from; d < to; ++d) {
    *taps.Index(d - from) = d;
    *taps.Weight(d - from) = kOne;
  }
  return taps;
}

// The area filter. Measured in units where a source pixel is `out` long and a destination
// pixel `in` long, destination pixel d spans [d * in, (d + 1) * in); each source pixel weighs
// the length it has inside. Weights come from rounded running sums, so they add up exactly.
AxisTaps shrink_taps(int in, int out, int from, int to) {
  // The most source pixels one destination pixel covers: the stride.
  int most = 1;
  for (int d = from; d < to; ++d) {
    const std::int64_t start = std::int64_t{d} * in;
    most = std::max(most, static_cast<int>((start + in - 1) / out - start / out + 1));
  }
  AxisTaps taps(most, to - from);
  for (int d = from; d < to; ++d) {
    const std::int64_t start = std::int64_t{d} * in, end = start + in;
    std::int64_t covered = 0;
    int previous = 0;
    int* index = taps.Index(d - from);
    int* weight = taps.Weight(d - from);
    const auto first = static_cast<int>(start / out);
    std::fill_n(index, taps.stride, first);
    for (std::int64_t i = first; i * out < end; ++i) {
      covered += std::min(end, (i + 1) * out) - std::max(start, i * out);
      const int running = static_cast<int>((covered * kOne + in / 2) / in);
      *index++ = static_cast<int>(i);
      *weight++ = running - previous;
      previous = running;
    }
  }
  return taps;
}

// Bilinear: destination pixel d's centre lies at (d + 0.5) * in / out - 0.5 in source pixels,
// between the two source pixels around it; outside the first and last centres it takes the
// edge pixel (the padding that keeps the sampler inside the source).
AxisTaps enlarge_taps(int in, int out, int from, int to) {
  AxisTaps taps(2, to - from);
  for (int d = from; d < to; ++d) {
    // The centre times 2 * out, and its whole and fractional parts.
    const std::int64_t centre = (2 * std::int64_t{d} + 1) * in - out;
    const std::int64_t whole = centre >= 0 ? centre / (2 * out) : -((-centre + 2 * out - 1) / (2 * out));
    const std::int64_t fraction = centre - whole * 2 * out;
    const int next = static_cast<int>((fraction * kOne + out) / (2 * out));
    int* index = taps.Index(d - from);
    int* weight = taps.Weight(d - from);
    index[0] = static_cast<int>(std::clamp<std::int64_t>(whole, 0, in - 1));
    index[1] = static_cast<int>(std::clamp<std::int64_t>(whole + 1, 0, in - 1));
    weight[0] = kOne - next;
    weight[1] = next;
  }
  return taps;
}

AxisTaps taps_for(int in, int out, int from, int to) {
  if (in == out) return copy_taps(from, to);
  return out < in ? shrink_taps(in, out, from, to) : enlarge_taps(in, out, from, to);
}

// The weighted sum of `count` words word_at(k) (premultiplied; weights summing to kOne), each
// channel rounded to the nearest level. Rounding keeps every channel within the alpha.
template <typename WordAt>
std::uint32_t weighted(const WordAt& word_at, const int* weight, int count) {
  std::uint32_t rb = 0x00800080u, ag = 0x00800080u;
  for (int k = 0; k < count; ++k) {
    const std::uint32_t word = word_at(k);
    const auto w = static_cast<std::uint32_t>(weight[k]);
    rb += (word & 0x00FF00FFu) * w;
    ag += ((word >> 8) & 0x00FF00FFu) * w;
  }
  return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// The scaled drawing: each source row the destination needs is scaled across once into
// `rows_` (a ring of as many rows as one destination row reads), then the rows are scaled
// down into each destination row.
class Scaled {
 public:
  Scaled(const Canvas& image, const Rect& source, const Rect& dest, const Rect& visible)
      : image_(image),
        source_(source),
        across_(taps_for(source.Width(), dest.Width(), visible.left - dest.left, visible.right - dest.left)),
        down_(taps_for(source.Height(), dest.Height(), visible.top - dest.top, visible.bottom - dest.top)),
        rows_(static_cast<size_t>(down_.stride), std::vector<std::uint32_t>(static_cast<size_t>(visible.Width()))),
        row_of_slot_(rows_.size(), -1),
        down_rows_(rows_.size()),
        out_(static_cast<size_t>(visible.Width())) {}

  // Destination row `d` of the visible part (0 is its top).
  const std::uint32_t* Row(int d) {
    const int* index = down_.Index(d);
    for (size_t k = 0; k < rows_.size(); ++k) down_rows_[k] = Across(index[k]);
    for (size_t x = 0; x < out_.size(); ++x)
      out_[x] = weighted([&](int k) { return down_rows_[static_cast<size_t>(k)][x]; }, down_.Weight(d), down_.stride);
    return out_.data();
  }

 private:
  // Source row `y` (from the source's top) scaled across.
  const std::uint32_t* Across(int y) {
    const size_t slot = static_cast<size_t>(y) % rows_.size();
    std::vector<std::uint32_t>& row = rows_[slot];
    if (row_of_slot_[slot] == y) return row.data();
    row_of_slot_[slot] = y;
    const std::uint32_t* from = image_.Row(source_.top + y) + source_.left;
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      const int* index = across_.Index(x);
      row[static_cast<size_t>(x)] = weighted([&](int k) { return from[index[k]]; }, across_.Weight(x), across_.stride);
    }
    return row.data();
  }

  const Canvas& image_;
  const Rect source_;
  AxisTaps across_, down_;
  std::vector<std::vector<std::uint32_t>> rows_;
  std::vector<int> row_of_slot_;
  std::vector<const std::uint32_t*> down_rows_;  // the rows the current destination row reads
  std::vector<std::uint32_t> out_;
};

}  // namespace

void draw_resampled(const Canvas& image, const Rect& source, Canvas& target, const Rect& dest, const Rect& clip,
                    int alpha) {
  const Rect visible = dest.Intersect(clip).Intersect(Rect::FromSize({}, target.GetSize()));
  if (source.IsEmpty() || visible.IsEmpty() || alpha <= 0) return;
  alpha = std::min(alpha, 255);
  if (source.GetSize() == dest.GetSize()) {
    // The common case: a copy, row by row.
    for (int y = visible.top; y < visible.bottom; ++y) {
      const std::uint32_t* from = image.Row(source.top + y - dest.top) + source.left + (visible.left - dest.left);
      blend_row(target.Row(y) + visible.left, from, visible.Width(), alpha);
    }
    return;
  }
  Scaled scaled(image, source, dest, visible);
  for (int y = visible.top; y < visible.bottom; ++y)
    blend_row(target.Row(y) + visible.left, scaled.Row(y - visible.top), visible.Width(), alpha);
}

}  // namespace ui

#include "ui/render/nine_slice.h"

#include <algorithm>
#include <cstdint>

namespace ui {
namespace {

struct Edges {
  int first = 0;
  int second = 0;
};

// Two edge widths held to [0, room] and shrunk in proportion when they do not fit side by side.
Edges fit_edges(std::int64_t first, std::int64_t second, std::int64_t room) {
  room = std::max<std::int64_t>(room, 0);
  first = std::clamp<std::int64_t>(first, 0, room);
  second = std::clamp<std::int64_t>(second, 0, room);
  if (first + second > room) {
    first = first * room / (first + second);
    second = room - first;
  }
  return {static_cast<int>(first), static_cast<int>(second)};
}

std::int64_t length(int from, int to) { return std::int64_t{to} - from; }

// The four breaks of a span [from, to) with edges of these widths.
std::array<int, 4> breaks(int from, int to, const Edges& edges) {
  return {from, from + edges.first, to - edges.second, to};
}

}  // namespace

std::array<Slice, 9> nine_slices(const Rect& source, const Rect& dest, const Rect& corner, int scale_percent) {
  // One source pixel stays for the centre, which stretches over whatever the corners leave.
  const Edges sx_edges = fit_edges(corner.left, corner.right, length(source.left, source.right) - 1);
  const Edges sy_edges = fit_edges(corner.top, corner.bottom, length(source.top, source.bottom) - 1);
  const Edges dx_edges = fit_edges(ScaleByPercent(sx_edges.first, scale_percent),
                                   ScaleByPercent(sx_edges.second, scale_percent), length(dest.left, dest.right));
  const Edges dy_edges = fit_edges(ScaleByPercent(sy_edges.first, scale_percent),
                                   ScaleByPercent(sy_edges.second, scale_percent), length(dest.top, dest.bottom));
  const auto sx = breaks(source.left, source.right, sx_edges);
  const auto sy = breaks(source.top, source.bottom, sy_edges);
  const auto dx = breaks(dest.left, dest.right, dx_edges);
  const auto dy = breaks(dest.top, dest.bottom, dy_edges);
  std::array<Slice, 9> slices;
  for (size_t row = 0; row < 3; ++row)
    for (size_t column = 0; column < 3; ++column)
      slices[row * 3 + column] = {{sx[column], sy[row], sx[column + 1], sy[row + 1]},
                                  {dx[column], dy[row], dx[column + 1], dy[row + 1]}};
  return slices;
}

}  // namespace ui

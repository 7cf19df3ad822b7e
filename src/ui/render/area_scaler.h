#pragma once
// AreaScaler: shrinks an image row by row as its rows arrive, so that a large image can be kept
// at the size it is drawn without ever being held whole. Each output pixel is the mean of the
// input pixels it covers, each weighted by the share of its area inside the output pixel
// (the box filter of image scalers: exact for shrinking, no ringing, no seams).
//
// Input rows are straight (not premultiplied) RGBA, 8 bits a channel; the output is a Canvas
// (premultiplied 0xAARRGGBB words). The output may be no larger than the input in either
// direction.
#include <cstdint>
#include <vector>

#include "ui/render/canvas.h"

namespace ui {

class AreaScaler {
 public:
  // Writes into `out`, at its size, as rows arrive; `out` must outlive the scaler.
  AreaScaler(int in_width, int in_height, Canvas& out);

  // The next input row: in_width RGBA pixels. Rows beyond in_height are ignored.
  void AddRow(const std::uint8_t* rgba);

 private:
  // Where one input column or row falls: the first output column or row it covers, and the
  // part of it inside that one (in units where an input pixel measures out_size, an output
  // pixel in_size); the rest lies in the next.
  struct Share {
    int first;
    std::int64_t inside;
  };
  static Share ShareOf(int index, int in_size, int out_size);
  void Accumulate(std::vector<float>& row, const std::uint8_t* rgba, float row_weight) const;
  void Flush();

  int in_width_, in_height_, out_width_, out_height_;
  Canvas& out_;
  std::vector<Share> columns_;  // one per input column
  std::vector<float> current_, next_;  // premultiplied sums of the output row being filled and the one after
  int in_row_ = 0;
  int out_row_ = 0;
};

}  // namespace ui

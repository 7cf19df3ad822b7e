#pragma once
// AreaScaler: shrinks an image row by row as its rows arrive, so that a large image can be kept
// at the size it is drawn without ever being held whole. Each output pixel is the mean of the
// input pixels it covers, each weighted by the share of its area inside the output pixel
// (the box filter of image scalers: exact for shrinking, no ringing, no seams).
//
// Input rows are straight (not premultiplied) RGBA, 8 bits a channel; the output is cairo's
// ARGB32 (premultiplied, native-endian words). The output may be no larger than the input in
// either direction.
#include <cstdint>
#include <vector>

namespace ui {

class AreaScaler {
 public:
  // Writes into `out` (out_height rows of `out_stride` bytes) as rows arrive.
  AreaScaler(int in_width, int in_height, int out_width, int out_height, unsigned char* out, int out_stride);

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
  unsigned char* out_;
  int out_stride_;
  std::vector<Share> columns_;  // one per input column
  std::vector<float> current_, next_;  // premultiplied sums of the output row being filled and the one after
  int in_row_ = 0;
  int out_row_ = 0;
};

}  // namespace ui

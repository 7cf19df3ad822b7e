#pragma once
// The benchmarks' common figures. Each benchmark prints its human lines and, for the table
// scripts/bench assembles, one machine-readable line per row:
//   ROW <tab> name <tab> ours <tab> peer <tab> unit <tab> target
// `peer` is "-" when a row has no peer; `target` reads "ratio<=3", "ratio>=0.9" (ours / peer),
// "ours<=32" (ours alone) or "-". The script computes the ratio and whether the target is met.
#include <algorithm>
#include <cstdio>
#include <vector>

// The median of some measurements (the mean of the middle two for an even count).
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One row of the table; a peer below zero prints as "-".
inline void print_row(const char* name, double ours, double peer, const char* unit, const char* target) {
  if (peer < 0)
    std::printf("ROW\t%s\t%.4g\t-\t%s\t%s\n", name, ours, unit, target);
  else
    std::printf("ROW\t%s\t%.4g\t%.4g\t%s\t%s\n", name, ours, peer, unit, target);
}

#pragma once
// Files of pseudo-random bytes for the benchmarks: the same bytes for the same seed on every
// run. `mask` is applied to each 64-bit word: all ones gives bytes no compressor can shrink,
// 0x0F0F... bytes of four bits that deflate to about half, as game data often does.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

inline constexpr std::uint64_t kAllBytes = ~std::uint64_t{0};
inline constexpr std::uint64_t kHalfCompressible = 0x0F0F0F0F0F0F0F0Full;

inline void write_random_file(const std::filesystem::path& path, std::uint64_t bytes, std::uint64_t seed = 1848,
                              std::uint64_t mask = kAllBytes) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 rng(seed);
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  for (std::uint64_t left = bytes; left > 0;) {
    for (auto& word : block) word = rng() & mask;
    const std::uint64_t part = std::min<std::uint64_t>(left, block.size() * 8);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(part));
    left -= part;
  }
}

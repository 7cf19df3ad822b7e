// Start-up cost of get_device_id with the hardware query stand-in beside this program (where a
// bare "wmic.exe" is looked for first): median of 20 runs after one warm-up, with one query
// the four queries one after the other, and a bare process start of /bin/true as yardsticks.
// Usage: device_id_bench [runs, default 20]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_row.h"
#include "timed_run.h"
#include "tq_common/device/device_id.h"
#include "tq_common/device/hardware_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds of each of `runs` calls of f, sorted.
template <typename F>
std::vector<double> millis(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::string id = get_device_id();  // warm-up: page cache, loader
  const auto whole = millis(runs, [&] { id = get_device_id(); });
  std::array<char, 4096> row{};
  size_t row_length = 0;
  const auto query = millis(runs, [&] {
    row_length = wmic_query(row.data(), row.size(), "wmic cpu get Manufacturer, Name, processorid",
                            std::chrono::milliseconds(1000));
  });
  const auto four = millis(runs, [&] {
    for (const char* text :
         {"wmic cpu get Manufacturer, Name, processorid", "wmic baseboard get Manufacturer, Product, SerialNumber",
          "wmic memorychip get Manufacturer, PartNumber, SerialNumber", "wmic diskdrive get Model, SerialNumber"})
      wmic_query(row.data(), row.size(), text, std::chrono::milliseconds(1000));
  });
  const auto bare = millis(runs, [] { timed_run({"true"}); });
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);

  std::printf("load average             %s\n", load.c_str());
  std::printf("get_device_id            median %.1f ms  (min %.1f, max %.1f, %d runs)\n", median(whole), whole.front(),
              whole.back(), runs);
  std::printf("one wmic_query           median %.1f ms  (row of %zu characters)\n", median(query), row_length);
  std::printf("four queries in a row     median %.1f ms\n", median(four));
  std::printf("spawn + wait /bin/true   median %.1f ms\n", median(bare));
  std::printf("identifier               %s (32 hex digits: %s)\n", id.c_str(), id.size() == 32 ? "yes" : "no");
  print_row("get_device_id vs a bare process start", median(whole), median(bare), "ms", "-");
  return row_length == 0 ? 1 : 0;
}

/*
 * Gives the local time from a replaceable function, falling back on the platform's clock while
 * none is set.
 */
#include "tq_common/clock.h"

#include <utility>

namespace {

std::function<LocalTime()>& clock_override() {
  static std::function<LocalTime()> clock;
  return clock;
}

}  // namespace

LocalTime local_now() {
  const auto& clock = clock_override();
  return clock ? clock() : platform::local_time();
}

void set_local_clock(std::function<LocalTime()> clock) { clock_override() = std::move(clock); }

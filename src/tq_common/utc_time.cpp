/*
 * Converts between points in time and their one fixed UTC spelling. Writing splits the time into a
 * calendar day and a clock time; reading checks the length and the fixed characters first, then
 * the digits, then the ranges, so each step can rely on the one before it.
 */
#include "tq_common/utc_time.h"

#include <cstdio>

#include "tq_common/string_helper.h"

namespace {

using namespace std::chrono;

// The `digits` characters at `text`[at] as an unsigned decimal, or nothing.
std::optional<int> digits_at(std::string_view text, size_t at, size_t digits) {
  const std::optional<int> value = strict_decimal<int>(text.substr(at, digits));
  // strict_decimal accepts a leading minus, and "-0" would pass as 0, so the first character is
  // checked as well.
  return value && *value >= 0 && text[at] != '-' ? value : std::nullopt;
}

}  // namespace

std::string format_utc(sys_seconds time) {
  // floor rounds down before 1970 too, so the clock part is never negative: one second before the
  // epoch gives 1969-12-31 and 23:59:59.
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<sys_seconds> parse_utc(std::string_view text) {
  constexpr std::string_view kShape = "0000-00-00T00:00:00Z";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
  }
  const std::optional<int> y = digits_at(text, 0, 4), mo = digits_at(text, 5, 2), d = digits_at(text, 8, 2);
  const std::optional<int> h = digits_at(text, 11, 2), mi = digits_at(text, 14, 2), s = digits_at(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) return std::nullopt;
  const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
  if (!date.ok()) return std::nullopt;
  return sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s);
}

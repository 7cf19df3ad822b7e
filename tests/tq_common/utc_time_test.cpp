// The one spelling of a UTC time that signed documents carry.
#include <gtest/gtest.h>

#include "tq_common/utc_time.h"

namespace {

using namespace std::chrono;

TEST(UtcTime, WritesAndReadsTheOneSpelling) {
  // February 29 exists in 2028, which is divisible by four. The time fields all differ, so swapped
  // ones would show.
  const sys_seconds leap_day = sys_days(year(2028) / February / 29) + hours(23) + minutes(59) + seconds(58);
  EXPECT_EQ(format_utc(leap_day), "2028-02-29T23:59:58Z");
  EXPECT_EQ(parse_utc("2028-02-29T23:59:58Z"), leap_day);
  // The epoch counts as zero seconds and must still come back as a value, not as a failed parse.
  EXPECT_EQ(parse_utc(format_utc(sys_seconds{})), sys_seconds{});
}

TEST(UtcTime, RefusesEveryOtherText) {
  // The first texts break the form, the last ones a range, such as February 30 or hour 24. +027
  // and -1 keep the field width, so a number parser that accepts signs would let them through.
  for (const char* text : {"", "2027-01-16", "2027-01-16T12:00:00", "2027-01-16T12:00:00z", "2027-01-16 12:00:00Z",
                           "2027-01-16T12:00:00+00:00", "2027-01-16T12:00:00.5Z", " 2027-01-16T12:00:00Z",
                           "2027-1-16T12:00:00Z", "+027-01-16T12:00:00Z", "2027-01-16T-1:00:00Z",
                           "2027-02-30T12:00:00Z", "2027-13-01T12:00:00Z", "2027-01-16T24:00:00Z",
                           "2027-01-16T12:60:00Z", "2027-01-16T12:00:60Z"})
    EXPECT_FALSE(parse_utc(text)) << text;
}

}  // namespace

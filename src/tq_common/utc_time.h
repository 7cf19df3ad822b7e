#pragma once
// Points in time as signed documents carry them: UTC in ISO 8601's basic form with seconds,
// "2027-01-16T12:00:00Z". Only that one spelling is read, so a writer and a reader can never
// disagree on what a text means (no offsets, no fractions, no lower-case letters).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// "YYYY-MM-DDTHH:MM:SSZ" of `time`; years outside 0000-9999 are not written by anyone here.
std::string format_utc(std::chrono::sys_seconds time);

// The point `text` names; nothing when it is not exactly that form or names no real date or
// time (a 30 February, a 24th hour).
std::optional<std::chrono::sys_seconds> parse_utc(std::string_view text);

#pragma once
// The local time as the common library reads it, with a seam so tests can move the clock
// (across midnight, days ahead) without waiting.
#include <functional>

#include "platform/local_time.h"

using platform::LocalTime;

// Now, from the clock set by set_local_clock, else from the system.
LocalTime local_now();

// Test seam: every later local_now() calls `clock`; an empty function returns to the system's
// clock. Not meant to be switched while other threads read the time.
void set_local_clock(std::function<LocalTime()> clock);

// Helpers shared by the sources of the two-integer time (not for callers).
#pragma once

#include <cstdint>

#include "time/time2.hpp"

namespace scintomo {

// Nearest integer, halves away from zero.
std::int64_t RoundHalfAway(double x);
// num / den rounded to the nearest integer, halves away from zero (exact).
std::int64_t DivideRounded(std::int64_t num, std::int64_t den);
// Standardized time from a day count and any count of current units.
Time2T Time2Make(std::int64_t days, std::int64_t units);
// Days (with fraction) since 2000 January 1 0h of the time T.
double Time2DaysSince2000(const Time2T& T);

}  // namespace scintomo

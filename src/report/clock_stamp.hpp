// The local date and time of the system clock as text, for the "<time>" and
// "<template>" identifiers of Say.
#pragma once

#include <string>
#include <string_view>

namespace scintomo {

// The current local date and time (whole seconds) laid out by a template.
// A blank template, or one starting with the word "YMD", "YDOY" or "TARQ",
// stands for "YYYY/MN/DD hh:mm:ss", "YYYY/DOY hh:mm:ss" or "YYYY_DOY_hhmmss"
// followed by the rest of the word. The first occurrence of each token is
// replaced, in this order: YEAR (or else YYYY), YY, DOY, MON (month name,
// "JAN"), MN, DD, DOW (day name, "SUN"), hh, mm, ss; a run of "f" becomes
// zeros. The result is trimmed of blanks and at most 80 characters long.
std::string ClockStamp(std::string_view layout);

}  // namespace scintomo

// Decimal digits of binary floating values, rounded half away from zero on
// the exact binary value (the rounding of formatted output in the record
// layouts of this program: 0.125 to two decimals is 0.13, -0.5 to none is -1).
// Shared by the number writers of text.cpp and record_format.cpp.
#pragma once

#include <string>

namespace scintomo::digits {

// |x| (x finite, not negative) rounded to `decimals` (>= 0) fractional digits,
// as plain digits with a decimal point when decimals > 0: "12.340", "7".
std::string Fixed(double x, int decimals);

// |x| (x finite, not negative) rounded to `significant` (>= 1) digits:
// x ~ 0.DIGITS * 10^exponent with a first digit that is not zero (x = 0 gives
// zeros and exponent 0). The digit string has exactly `significant` digits.
struct Scientific {
  std::string digits;
  int exponent = 0;
};
Scientific Significant(double x, int significant);

// True when x (finite, not negative) lies exactly halfway between two
// multiples of 10^-decimals (decimals may be negative: tens, hundreds, ...).
bool IsTie(double x, int decimals);

}  // namespace scintomo::digits

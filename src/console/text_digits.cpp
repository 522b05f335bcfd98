// Half-away-from-zero decimal rounding of binary floating values.
//
// std::to_chars rounds the exact binary value correctly but breaks exact ties
// to even. A tie is rare (the value must be a short binary fraction such as
// 0.125 or 2.5), and it is recognised exactly from the binary exponent; the
// value is then nudged one unit in the last place away from zero, which makes
// to_chars round it away from zero as the record layouts expect.
#include "console/text_digits.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace scintomo::digits {
namespace {

std::string ToChars(double x, std::chars_format format, int precision) {
  // Up to 309 integer digits, the point and the decimals; a stack buffer
  // serves the usual few decimals.
  const std::size_t size = 330 + static_cast<std::size_t>(precision > 0 ? precision : 0);
  char local[400];
  std::string heap;
  char* buffer = local;
  if (size > sizeof local) {
    heap.resize(size);
    buffer = heap.data();
  }
  const auto result = std::to_chars(buffer, buffer + size, x, format, precision);
  return std::string(buffer, result.ptr);
}

// Decimal exponent q of x = d.ddd * 10^q, x > 0, before any rounding to few digits.
int DecimalExponent(double x) {
  const std::string text = ToChars(x, std::chars_format::scientific, 25);
  return std::atoi(text.c_str() + text.find('e') + 1);
}

}  // namespace

bool IsTie(double x, int decimals) {
  if (!(x > 0) || !std::isfinite(x)) return false;
  // x = M * 2^e with M odd.
  int e2 = 0;
  const double mantissa = std::frexp(x, &e2);
  auto M = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  int e = e2 - 53;
  const int zeros = std::countr_zero(M);
  M >>= zeros;
  e += zeros;
  if (e < 0) {
    // The exact expansion has -e fractional digits and its last one is a 5.
    return -e == decimals + 1;
  }
  if (decimals >= 0) return false;  // an integer is exact at any fractional position
  const auto k = static_cast<std::size_t>(-decimals);
  const std::string integer = ToChars(x, std::chars_format::fixed, 0);
  if (integer.size() < k) return false;
  const std::size_t first = integer.size() - k;
  if (integer[first] != '5') return false;
  return integer.find_first_not_of('0', first + 1) == std::string::npos;
}

std::string Fixed(double x, int decimals) {
  if (IsTie(x, decimals)) x = std::nextafter(x, HUGE_VAL);
  return ToChars(x, std::chars_format::fixed, decimals);
}

Scientific Significant(double x, int significant) {
  Scientific out;
  if (!(x > 0)) {
    out.digits.assign(static_cast<std::size_t>(significant), '0');
    return out;
  }
  const int decimals = significant - (DecimalExponent(x) + 1);
  if (IsTie(x, decimals)) x = std::nextafter(x, HUGE_VAL);
  const std::string text = ToChars(x, std::chars_format::scientific, significant - 1);
  const std::size_t e = text.find('e');
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') out.digits += text[i];
  }
  out.exponent = std::atoi(text.c_str() + e + 1) + 1;
  return out;
}

}  // namespace scintomo::digits

// Number texts and number parsing for the prompt routines.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/ask_console.hpp"

namespace scintomo::ask_detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Fixed-point text with `decimals` decimals of a value first rounded to
// `significant` digits, trailing zeros after the decimal point dropped
// (one decimal kept).
std::string Fixed(double value, int significant, int decimals) {
  // Rounds in two passes. "%g" first cuts the value to `significant` digits, then "%f" lays it out
  // with `decimals` decimals: 1234.5678 at 5 significant and 3 decimals gives "1234.6", then
  // "1234.600".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", significant, value);
  const double rounded = std::strtod(buffer, nullptr);
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  std::string text = buffer;
  // Trailing zeros are dropped, but at least one decimal is kept ("1234.600" becomes "1234.6",
  // "2.000" becomes "2.0"). A rounded negative zero is shown as "0.0".
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  }
  if (text == "-0.0") text = "0.0";
  return text;
}

}  // namespace

// The hundreds of |digits| give the significant digits (0 means the default of 6, and more than 8
// is capped). Its last two digits give the decimals, so 503 means 5 significant and 3 decimals.
std::string FloatText(float value, int digits) {
  const int d = std::abs(digits);
  const int significant = d / 100 == 0 ? 6 : std::min(d / 100, 8);
  return Fixed(value, significant, d % 100);
}

std::string DoubleText(double value, int digits) {
  const int d = std::abs(digits);
  const int significant = d / 100 == 0 ? 8 : std::min(d / 100, 16);
  return Fixed(value, significant, d % 100);
}

// Every character that cannot start a number acts as a separator. A start is a digit, a "." before
// a digit, or a sign before a digit or ".digit", so "x=3, -.5" yields 3 and -0.5. strtod then
// takes the whole number, exponent included. Stepping at least one character each time keeps the
// scan moving, and it stops at `capacity`.
int ReadNumbers(std::string_view text, int capacity, double* values) {
  const std::string s(Trim(text));
  int count = 0;
  std::size_t i = 0;
  while (i < s.size() && count < capacity) {
    const char c = s[i];
    const bool next_digit = i + 1 < s.size() && IsDigit(s[i + 1]);
    const bool point_digit = i + 2 < s.size() && s[i + 1] == '.' && IsDigit(s[i + 2]);
    const bool starts = IsDigit(c) || (c == '.' && next_digit) ||
                        ((c == '-' || c == '+') && (next_digit || point_digit));
    if (!starts) {
      ++i;
      continue;
    }
    char* end = nullptr;
    values[count++] = std::strtod(s.c_str() + i, &end);
    const std::size_t used = static_cast<std::size_t>(end - (s.c_str() + i));
    i += used > 0 ? used : 1;
  }
  return count;
}

// Only the first number counts, and `value` keeps its old contents when there is none.
bool ReadDouble(std::string_view text, double& value) {
  double v = 0;
  if (ReadNumbers(text, 1, &v) < 1) return false;
  value = v;
  return true;
}

bool ReadFloat(std::string_view text, float& value) {
  double v = 0;
  if (!ReadDouble(text, v)) return false;
  value = static_cast<float>(v);
  return true;
}

}  // namespace scintomo::ask_detail

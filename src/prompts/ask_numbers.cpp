// Number texts and number parsing for the prompt routines, through the
// text conversions of the console.
#include <array>
#include <cmath>
#include <string>

#include "prompts/ask_console.hpp"
#include "console/text.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo::ask_detail {

std::string FloatText(float value, int digits) { return cFlt2Str(value, digits); }

std::string DoubleText(double value, int digits) { return cDbl2Str(value, digits); }

int ReadNumbers(std::string_view text, int capacity, double* values) {
  return Str2Dbl(text, std::span<double>(values, static_cast<std::size_t>(capacity)));
}

bool ReadDouble(std::string_view text, double& value) {
  std::array<double, 1> v{};
  if (!bStr2Dbl(text, v) || IsBad(v[0])) return false;
  value = v[0];
  return true;
}

bool ReadFloat(std::string_view text, float& value) {
  std::array<float, 1> v{};
  if (!bStr2Flt(text, v) || IsBad(v[0])) return false;
  value = v[0];
  return true;
}

}  // namespace scintomo::ask_detail

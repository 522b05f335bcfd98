// Integers and reals written as text: Int2Str, Flt2Str, Dbl2Str, XCvarFormat.
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/text.hpp"
#include "console/text_digits.hpp"
#include "console/text_state.hpp"

namespace scintomo {
namespace {

// value in a field of `width` columns: mode 4 right-aligned with blanks, mode 5
// with zeros after the sign; any other mode (or width 0) the compact form.
std::string FilledInteger(std::int32_t value, std::size_t width, int mode) {
  const std::string compact = std::to_string(value);
  if ((mode != 4 && mode != 5) || width == 0) return compact;
  if (compact.size() > width) return std::string(width, '*');
  const std::size_t fill = width - compact.size();
  if (mode == 4) return std::string(fill, ' ') + compact;
  if (value < 0) return "-" + std::string(fill, '0') + compact.substr(1);
  return std::string(fill, '0') + compact;
}

// Exponent form for magnitudes too large for a fixed-point layout: d.ddddE+qq
// with trailing zeros of the mantissa dropped (one decimal kept).
std::string ExponentForm(const digits::Scientific& s) {
  std::string mantissa = s.digits.substr(0, 1) + "." + s.digits.substr(1);
  const std::size_t last = mantissa.find_last_not_of('0');
  mantissa.erase(std::max(last + 1, std::size_t{3}));
  const int q = s.exponent - 1;
  std::string exponent = std::to_string(std::abs(q));
  if (exponent.size() < 2) exponent.insert(0, 2 - exponent.size(), '0');
  return mantissa + (q < 0 ? "E-" : "E+") + exponent;
}

// The common writer of Flt2Str and Dbl2Str; see text.hpp for the layout.
std::string RealText(double value, int code, int default_significant, int max_significant) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const int magnitude_code = std::abs(code);
  const int decimals = magnitude_code % 100;
  int significant = magnitude_code / 100;
  if (significant == 0) significant = default_significant;
  if (significant > max_significant) significant = max_significant;
  const bool keep_zeros = code < 0;

  const double a = std::fabs(value);
  std::string text;
  if (a == 0) {
    text = "0";
    if (decimals > 0) text += ".0";
  } else {
    const digits::Scientific s = digits::Significant(a, significant);
    if (s.exponent > 15) {
      text = ExponentForm(s);
    } else {
      // One rounding, at the coarser of the requested decimals and the last
      // significant digit.
      const int at = std::min(decimals, significant - s.exponent);
      if (at >= 0) {
        text = digits::Fixed(a, at);
      } else {
        text = s.digits + std::string(static_cast<std::size_t>(s.exponent - significant), '0');
      }
      if (decimals > 0) {
        if (text.find('.') == std::string::npos) text += '.';
        const std::size_t have = text.size() - text.find('.') - 1;
        text.append(static_cast<std::size_t>(decimals) - std::min(have, static_cast<std::size_t>(decimals)), '0');
      }
    }
  }
  if (decimals > 0 && text.find('E') == std::string::npos) {
    const std::size_t point = text.find('.');
    if (keep_zeros) {
      text.resize(std::max(text.size(), point + 1 + static_cast<std::size_t>(decimals)), '0');
    } else {
      const std::size_t last = text.find_last_not_of('0');
      text.erase(std::max(last + 1, point + 2));
    }
  }
  const bool all_zero = text.find_first_of("123456789") == std::string::npos;
  if (value < 0 && !all_zero) text.insert(0, 1, '-');
  return text;
}

}  // namespace

int Int2StrSet(int mode) {
  int& current = TextState::Instance().int2str_mode;
  const int previous = current;
  current = mode;
  return previous;
}

int Int2Str(std::int32_t value, std::string& text) {
  text = FilledInteger(value, text.size(), TextState::Instance().int2str_mode);
  return static_cast<int>(text.size());
}

std::string cInt2Str(std::int32_t value) { return std::to_string(value); }

std::string cInt2Str(std::int32_t value, std::size_t width, int mode) {
  return FilledInteger(value, width, mode);
}

int Flt2Str(float value, int digits, std::string& text) {
  text = RealText(value, digits, 6, 8);
  return static_cast<int>(text.size());
}

int Dbl2Str(double value, int digits, std::string& text) {
  text = RealText(value, digits, 8, 16);
  return static_cast<int>(text.size());
}

std::string cFlt2Str(float value, int digits) { return RealText(value, digits, 6, 8); }

std::string cDbl2Str(double value, int digits) { return RealText(value, digits, 8, 16); }

int XCvarFormat(int offset, double XC, std::string& text) {
  if (!std::isfinite(XC) || std::fabs(XC) > 1.0e8) {
    text += "****.****";
    return static_cast<int>(text.size());
  }
  // The whole rotation below XC (floor, so that a negative XC plus an offset
  // still reads as rotation and fraction) and the fraction written as 1.dddd,
  // which keeps the digit before the point and shows a round-up to 2.0000.
  auto rotation = static_cast<std::int32_t>(std::floor(XC));
  std::string fraction = RealText(XC - rotation + 1.0, -4, 6, 8);
  if (fraction[0] == '2') {
    ++rotation;
    fraction[0] = '1';
  }
  rotation += offset;
  std::string number = std::to_string(rotation);
  if (offset != 0 && rotation >= 0 && number.size() < 4) number.insert(0, 4 - number.size(), '0');
  text += number;
  text += fraction.substr(fraction.find('.'));
  return static_cast<int>(text.size());
}

std::string cXCvarFormat(int offset, double XC) {
  std::string text;
  XCvarFormat(offset, XC, text);
  return text;
}

}  // namespace scintomo

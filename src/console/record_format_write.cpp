// Writing of fixed-column records: numbers in the layouts of I, Z, F, E, D
// and G fields, rounded half away from zero, asterisks when they do not fit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/record_format.hpp"
#include "console/text_digits.hpp"

namespace scintomo {
namespace {

using Kind = EditDescriptor::Kind;

std::string Stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

// Right-aligns text in width columns, or asterisks when it is wider.
std::string RightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() > w) return Stars(width);
  return std::string(w - text.size(), ' ') + text;
}

bool HasNonZeroDigit(const std::string& digits) { return digits.find_first_of("123456789") != std::string::npos; }

// NaN and infinities in a real field.
std::string SpecialValue(double value, int width) {
  if (width < 3) return Stars(width);
  if (std::isnan(value)) return RightAligned("NaN", width);
  const std::string sign = value < 0 ? "-" : "";
  const std::string longer = sign + "Infinity";
  if (static_cast<int>(longer.size()) <= width) return RightAligned(longer, width);
  return RightAligned(sign + "Inf", width);
}

// Fw.d. The zero before the decimal point is dropped when the field is too
// narrow for it (".500" in F4.3); a value that rounds to zero has no sign.
std::string EditFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return SpecialValue(value, width);
  // The point and d digits alone wider than the field: only stars can be
  // written, without formatting d digits first.
  if (decimals + 1 > width) return Stars(width);
  std::string text = digits::Fixed(std::fabs(value), decimals);
  if (decimals == 0) text += '.';
  const bool negative = value < 0 && HasNonZeroDigit(text);
  if (static_cast<int>(text.size()) + negative > width && text.size() > 1 && text[0] == '0' && text[1] == '.') {
    text.erase(0, 1);
  }
  return RightAligned((negative ? "-" : "") + text, width);
}

// Ew.d[Ee] and Dw.d: [-]0.dddE+xx; without Ee an exponent beyond 99 is
// written as +xxx in place of E+xx.
std::string EditExponent(double value, int width, int decimals, int exponent_digits, char letter) {
  if (!std::isfinite(value)) return SpecialValue(value, width);
  // The exponent alone (letter, sign, e digits), or the point and d digits
  // alone, wider than the field: only stars can be written, without
  // building e or d digits first.
  if (exponent_digits + 2 > width || decimals + 1 > width) return Stars(width);
  const digits::Scientific s = digits::Significant(std::fabs(value), decimals);
  const int p = HasNonZeroDigit(s.digits) ? s.exponent : 0;
  const std::string sign = p < 0 ? "-" : "+";
  std::string magnitude = std::to_string(std::abs(p));
  std::string exponent;
  if (exponent_digits == 0) {
    if (magnitude.size() > 3) return Stars(width);
    if (magnitude.size() == 3) {
      exponent = sign + magnitude;
    } else {
      magnitude.insert(0, 2 - magnitude.size(), '0');
      exponent = letter + sign + magnitude;
    }
  } else {
    if (static_cast<int>(magnitude.size()) > exponent_digits) return Stars(width);
    magnitude.insert(0, static_cast<std::size_t>(exponent_digits) - magnitude.size(), '0');
    exponent = letter + sign + magnitude;
  }
  const bool negative = value < 0 && HasNonZeroDigit(s.digits);
  std::string text = "0." + s.digits + exponent;
  if (static_cast<int>(text.size()) + negative > width) text.erase(0, 1);
  return RightAligned((negative ? "-" : "") + text, width);
}

// Gw.d[Ee]: fixed layout with d significant digits followed by blanks where
// the exponent would stand, when 0.1 <= |value| < 10^d after rounding;
// otherwise Ew.d[Ee].
std::string EditGeneral(double value, int width, int decimals, int exponent_digits) {
  if (!std::isfinite(value)) return SpecialValue(value, width);
  const int blanks = exponent_digits > 0 ? exponent_digits + 2 : 4;
  if (exponent_digits + 2 > width) return Stars(width);  // neither layout fits
  int fixed_decimals = -1;
  if (value == 0) {
    fixed_decimals = decimals - 1;
  } else {
    const int p = digits::Significant(std::fabs(value), decimals).exponent;
    if (p >= 0 && p <= decimals) fixed_decimals = decimals - p;
  }
  if (fixed_decimals < 0) return EditExponent(value, width, decimals, exponent_digits, 'E');
  if (width <= blanks) return Stars(width);
  const std::string fixed = EditFixed(value, width - blanks, fixed_decimals);
  return fixed[0] == '*' ? Stars(width) : fixed + std::string(static_cast<std::size_t>(blanks), ' ');
}

}  // namespace

std::string EditInteger(std::int64_t value, const EditDescriptor& edit) {
  if (edit.kind != Kind::Integer && edit.kind != Kind::Hex) return EditReal(static_cast<double>(value), edit);
  std::string digits;
  bool negative = false;
  if (edit.kind == Kind::Hex) {
    auto bits = static_cast<std::uint32_t>(value);
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (; bits != 0; bits >>= 4) digits.insert(digits.begin(), kHex[bits & 15u]);
  } else {
    negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (magnitude != 0) digits = std::to_string(magnitude);
  }
  const int minimum = edit.decimals < 0 ? 1 : edit.decimals;
  if (static_cast<int>(digits.size()) < minimum) digits.insert(0, static_cast<std::size_t>(minimum) - digits.size(), '0');
  return RightAligned((negative ? "-" : "") + digits, edit.width);
}

std::string EditReal(double value, const EditDescriptor& edit) {
  switch (edit.kind) {
    case Kind::Fixed: return EditFixed(value, edit.width, edit.decimals);
    case Kind::Exponent: return EditExponent(value, edit.width, edit.decimals, edit.exponent_digits, edit.letter);
    case Kind::General: return EditGeneral(value, edit.width, edit.decimals, edit.exponent_digits);
    default: return Stars(edit.width);
  }
}

void EditFixedFloat(float value, const EditDescriptor& edit, char* out) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static constexpr double kExactLimit = 4503599627370496.0;  // 2^52
  const int width = edit.width;
  const int decimals = edit.decimals;
  const double magnitude = std::fabs(static_cast<double>(value));
  const bool fast = edit.kind == Kind::Fixed && decimals >= 0 && decimals <= 9 && width > 0 &&
                    width <= 40 && magnitude * kPow10[std::clamp(decimals, 0, 9)] < kExactLimit;
  if (!fast) {  // also NaN and infinities, which fail the comparison
    const std::string text = EditReal(value, edit);
    std::copy(text.begin(), text.end(), out);
    return;
  }
  // Round half away from zero on the exact scaled value.
  auto scaled = static_cast<std::uint64_t>(magnitude * kPow10[decimals] + 0.5);
  char digits[64];
  char* end = digits + sizeof digits;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  *--p = '.';  // "7." when there are no decimals
  const bool zero_integer = scaled == 0;
  do {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);
  const bool negative = value < 0 && std::find_first_of(p, end, "123456789", "123456789" + 9) != end;
  auto length = static_cast<int>(end - p);
  // The zero before the point is dropped when the field is too narrow for it.
  if (zero_integer && length + negative > width) {
    ++p;
    --length;
  }
  if (negative) {
    *--p = '-';
    ++length;
  }
  if (length > width) {
    std::fill(out, out + width, '*');
    return;
  }
  std::fill(out, out + (width - length), ' ');
  std::copy(p, end, out + (width - length));
}

namespace record_detail {

Writer::Writer(const RecordFormat& format, std::string& line) : format_(format), line_(line) {}

// Places text at the current column, over whatever the line holds there.
void Writer::Emit(const std::string& text) {
  if (column_ > line_.size()) line_.resize(column_, ' ');
  line_.replace(column_, std::min(text.size(), line_.size() - column_), text);
  column_ += text.size();
}

// Applies positioning items and literals up to the next data field, which is
// returned (nullptr after an error or at the end of the format).
const EditDescriptor* Writer::Next(const char* what) {
  if (!status_.ok()) return nullptr;
  const auto& items = format_.items();
  for (; item_ < items.size() && !items[item_].IsData(); ++item_) {
    if (items[item_].kind == Kind::Literal) {
      Emit(items[item_].literal);
    } else {
      column_ = items[item_].MoveColumn(column_);
    }
  }
  if (what == nullptr) return nullptr;
  if (item_ == items.size()) {
    status_ = {field_ + 1, "format " + format_.text() + " has only " + std::to_string(format_.fields()) +
                               " fields; more values were given"};
    return nullptr;
  }
  ++field_;
  return &items[item_++];
}

void Writer::Put(std::int32_t value) {
  const EditDescriptor* edit = Next("an integer");
  if (edit == nullptr) return;
  if (edit->kind == Kind::Text) {
    status_ = {field_, "field " + std::to_string(field_) + " (" + edit->Name() + ") cannot take a number"};
    return;
  }
  Emit(EditInteger(value, *edit));
}

void Writer::Put(double value) {
  const EditDescriptor* edit = Next("a real number");
  if (edit == nullptr) return;
  if (edit->kind == Kind::Text || edit->kind == Kind::Integer || edit->kind == Kind::Hex) {
    status_ = {field_, "field " + std::to_string(field_) + " (" + edit->Name() + ") cannot take a real number"};
    return;
  }
  Emit(EditReal(value, *edit));
}

void Writer::Put(std::string_view value) {
  const EditDescriptor* edit = Next("text");
  if (edit == nullptr) return;
  if (edit->kind != Kind::Text) {
    status_ = {field_, "field " + std::to_string(field_) + " (" + edit->Name() + ") cannot take text"};
    return;
  }
  if (edit->width == 0) {
    Emit(std::string(value));
    return;
  }
  std::string text(value.substr(0, static_cast<std::size_t>(edit->width)));
  text.resize(static_cast<std::size_t>(edit->width), ' ');
  Emit(text);
}

// Writes the literals that follow the last value, up to the next data field.
RecordStatus Writer::Finish() {
  Next(nullptr);
  return std::move(status_);
}

}  // namespace record_detail
}  // namespace scintomo

// Reading of fixed-column records: field by field over one line.
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "console/record_format.hpp"
#include "console/text.hpp"

namespace scintomo {
namespace {

using Kind = EditDescriptor::Kind;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The field without its blanks and tabs (blanks in numeric input are ignored).
std::string Compact(std::string_view field) {
  std::string out;
  for (char c : field) {
    if (c != ' ' && c != '\t' && c != '\0') out += c;
  }
  return out;
}

// Returns nullptr on success or a message, leaving out at 0 on failure; a field of blanks reads as
// 0 without error. The bound 2147483648 lets "-2147483648" through, while "+2147483648" passes the
// loop and is then rejected after the sign is applied.
const char* ParseInteger(std::string_view field, std::int32_t& out) {
  const std::string s = Compact(field);
  out = 0;
  if (s.empty()) return nullptr;
  std::size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') ++i;
  if (i == s.size()) return "a sign without digits";
  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return "not an integer";
    value = value * 10 + (s[i] - '0');
    // Checking inside the loop keeps value from overflowing int64 on a long run of digits.
    if (value > std::int64_t{2147483648}) return "integer out of range";
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return "integer out of range";
  out = static_cast<std::int32_t>(value);
  return nullptr;
}

// Takes no sign: a '-' fails as a non-hex character, and an empty field reads as 0.
const char* ParseHex(std::string_view field, std::int32_t& out) {
  std::string s = Compact(field);
  out = 0;
  // Leading zeros are dropped so that "0000FFFFFFFF" counts as 8 digits; an all-zero field gives
  // npos, which is clamped to erase the whole string.
  s.erase(0, std::min(s.find_first_not_of('0'), s.size()));
  if (s.size() > 8) return "hexadecimal number out of range";
  std::uint32_t value = 0;
  for (char c : s) {
    const char u = Upper(c);
    int digit = 0;
    if (IsDigit(u)) digit = u - '0';
    else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
    else return "not a hexadecimal number";
    value = value * 16u + static_cast<std::uint32_t>(digit);
  }
  // Eight digits fill all 32 bits and are taken as two's complement, so "FFFFFFFF" reads as -1.
  out = std::bit_cast<std::int32_t>(value);
  return nullptr;
}

// A real in formatted input: sign, digits with at most one point (none: the
// last `decimals` digits are decimals), and an exponent written "E+02",
// "D+02", "Q+02" or "+02"; blanks ignored; NaN and Inf(inity) accepted.
template <class T>
const char* ParseReal(std::string_view field, int decimals, T& out) {
  const std::string s = Compact(field);
  out = T{0};
  if (s.empty()) return nullptr;
  std::size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') ++i;
  // The text after the sign is compared whole, so "NaNx" is not taken as NaN and goes on to fail
  // as a number.
  const std::string word = cUpperCase(std::string_view(s).substr(i));
  if (word == "NAN") {
    out = std::numeric_limits<T>::quiet_NaN();
    return nullptr;
  }
  if (word == "INF" || word == "INFINITY") {
    out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return nullptr;
  }
  std::string digits;
  long point = -1;  // digits before the decimal point
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      digits += s[i];
    } else if (s[i] == '.' && point < 0) {
      point = static_cast<long>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return "not a number";
  long exponent = 0;
  if (i < s.size()) {
    const char c = Upper(s[i]);
    // The letter is optional: "1.5+02" starts its exponent with the sign alone.
    if (c == 'E' || c == 'D' || c == 'Q') ++i;
    else if (c != '+' && c != '-') return "not a number";
    bool exponent_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    if (i == s.size()) return "exponent without digits";
    int count = 0;
    for (; i < s.size(); ++i) {
      if (!IsDigit(s[i])) return "not a number";
      // More than six exponent digits are refused, which keeps exponent within range of long.
      if (++count > 6) return "exponent out of range";
      exponent = exponent * 10 + (s[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  // With no point, the implied decimals count from the right: digits "12345" with decimals 2 give
  // point 3, so the value is 123.45.
  if (point < 0) point = static_cast<long>(digits.size()) - decimals;
  // The value is rebuilt as an integer of digits times a power of ten. For example, "1.25E2" gives
  // digits "125", point 1 and exponent 2, so normal is "125e0".
  const std::string normal = (negative ? "-" : "") + digits + "e" +
                             std::to_string(exponent - (static_cast<long>(digits.size()) - point));
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), out);
  // Out of range can mean overflow or underflow. The decimal position of the first nonzero digit,
  // shifted by the exponent, tells them apart: a positive result is too large, and anything else
  // becomes a zero with the sign.
  if (result.ec == std::errc::result_out_of_range) {
    const std::size_t first = digits.find_first_not_of('0');
    if (point - static_cast<long>(first) + exponent > 0) return "number out of range";
    out = negative ? -T{0} : T{0};
  } else if (result.ec != std::errc()) {
    return "not a number";
  }
  return nullptr;
}

bool IsIntegerField(Kind kind) { return kind == Kind::Integer || kind == Kind::Hex; }
bool IsRealField(Kind kind) { return kind == Kind::Fixed || kind == Kind::Exponent || kind == Kind::General; }

}  // namespace

namespace record_detail {

// A NUL byte anywhere makes the record unreadable: it is not text.
Reader::Reader(const RecordFormat& format, std::string_view line) : format_(format), line_(line) {
  // A NUL error carries field 0 and a 1-based column, and it blocks every later read.
  if (const std::size_t at = line.find('\0'); at != std::string_view::npos)
    status_ = {0, "NUL byte in column " + std::to_string(at + 1)};
}

// Moves over positioning items, updating the column, and stops at the next data item without
// consuming it, so repeated calls return the same item.
const EditDescriptor* Reader::Peek() {
  if (!status_.ok()) return nullptr;
  const auto& items = format_.items();
  for (; item_ < items.size() && !items[item_].IsData(); ++item_) column_ = items[item_].MoveColumn(column_);
  return item_ < items.size() ? &items[item_] : nullptr;
}

bool Reader::AtEnd() { return Peek() == nullptr; }

// Checks that the next data field exists and takes the kind of value asked.
bool Reader::Expect(bool accepted, const char* what) {
  // The first error is kept; field_ counts the fields already read, so field_ + 1 names the one
  // that failed.
  if (!status_.ok()) return false;
  const EditDescriptor* edit = Peek();
  if (edit == nullptr) {
    status_ = {field_ + 1, "format " + format_.text() + " has only " + std::to_string(format_.fields()) +
                               " fields; more values were asked for"};
    return false;
  }
  if (!accepted) {
    status_ = {field_ + 1, "field " + std::to_string(field_ + 1) + " (" + edit->Name() + ") cannot be read as " +
                               what};
    return false;
  }
  return true;
}

// The columns of the current field (a short line reads as padded with blanks);
// moves past the field.
std::string_view Reader::FieldText() {
  const EditDescriptor& edit = format_.items()[item_];
  // A width of 0 takes the rest of the line from the current column.
  const std::size_t width = edit.width > 0 ? static_cast<std::size_t>(edit.width) : line_.size();
  const std::string_view text = column_ < line_.size() ? line_.substr(column_, width) : std::string_view();
  // A sized field advances by its full width even past the end of the line, so later fields and
  // error columns stay where the format puts them.
  column_ = edit.width > 0 ? column_ + width : std::max(column_, line_.size());
  ++item_;
  ++field_;
  return text;
}

namespace {

RecordStatus FieldError(int field, const EditDescriptor& edit, std::size_t end_column, std::string_view text,
                        const char* why) {
  // end_column is the 0-based column after the field, which is also its 1-based last column. For
  // example, width 5 from column 0 gives "columns 1-5".
  const std::size_t first = end_column - static_cast<std::size_t>(edit.width) + 1;
  return {field, "field " + std::to_string(field) + " (" + edit.Name() + ", columns " + std::to_string(first) +
                     "-" + std::to_string(end_column) + ") \"" + std::string(text) + "\": " + why};
}

}  // namespace

void Reader::Take(std::int32_t& target) {
  // Peek is checked for null before ->kind; Expect handles the missing field itself.
  if (!Expect(Peek() && IsIntegerField(Peek()->kind), "an integer")) return;
  const EditDescriptor& edit = format_.items()[item_];
  const std::string_view text = FieldText();
  const char* why = edit.kind == Kind::Hex ? ParseHex(text, target) : ParseInteger(text, target);
  // Once FieldText has run, field_ is the 1-based number of this field and column_ is its end.
  if (why) status_ = FieldError(field_, edit, column_, text, why);
}

void Reader::Take(float& target) {
  if (!Expect(Peek() && IsRealField(Peek()->kind), "a real number")) return;
  const EditDescriptor& edit = format_.items()[item_];
  const std::string_view text = FieldText();
  // The float overload parses straight into float, so range errors are judged against float
  // limits.
  if (const char* why = ParseReal(text, edit.decimals, target)) status_ = FieldError(field_, edit, column_, text, why);
}

void Reader::Take(double& target) {
  if (!Expect(Peek() && IsRealField(Peek()->kind), "a real number")) return;
  const EditDescriptor& edit = format_.items()[item_];
  const std::string_view text = FieldText();
  if (const char* why = ParseReal(text, edit.decimals, target)) status_ = FieldError(field_, edit, column_, text, why);
}

void Reader::Take(std::string& target) {
  if (!Expect(Peek() && Peek()->kind == Kind::Text, "text")) return;
  // A column range that lies beyond the line gives an empty string, not an error.
  target.assign(Trimmed(FieldText()));
}

}  // namespace record_detail
}  // namespace scintomo

// Numbers in free text: Str2Flt, Str2Dbl and what they remember of the last text.
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "console/text.hpp"
#include "console/text_state.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

// Mask positions from 100 on are always allowed, and Str2Flt_Mask cuts a longer mask to this
// length.
constexpr std::size_t kMaskLength = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when a number whose text is `number` (sign, digits, point, exponent) is
// at least 1: it can only be out of range by overflowing.
bool IsLarge(std::string_view number) {
  int exponent = 0;
  const std::size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    exponent = std::atoi(std::string(number.substr(e + 1)).c_str());
    number = number.substr(0, e);
  }
  // The order of magnitude counts the digits before the point from the first nonzero digit. "12.5"
  // gives order 2 (large); "0.05" gives first 3, point 1, order -1. With an exponent, "1e-50"
  // gives 1 - 50 < 0, so it is not large.
  const std::size_t first = number.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  std::size_t point = number.find('.');
  if (point == std::string_view::npos) point = number.size();
  const long order = point > first ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
  return order + exponent > 0;
}

template <class T>
T ReadNumber(std::string_view number) {
  // std::from_chars rejects a leading plus, so it is dropped; a minus stays and is read by
  // from_chars.
  if (!number.empty() && number[0] == '+') number.remove_prefix(1);
  T value{};
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // An out-of-range number becomes the bad value of its type when it overflows and 0 when it
  // underflows.
  if (result.ec == std::errc::result_out_of_range) {
    if (IsLarge(number)) {
      if constexpr (sizeof(T) == sizeof(float)) return BadR4();
      else return BadR8();
    }
    return T{0};
  }
  return value;
}

template <class T>
int ScanNumbers(std::string_view text, std::span<T> values) {
  TextState& state = TextState::Instance();
  text = Trimmed(text);
  const std::size_t n = text.size();
  // A position the mask marks acts as a separator. Its character can neither start nor continue a
  // number.
  auto allowed = [&](std::size_t i) {
    return i >= kMaskLength || i >= state.mask.size() || state.mask[i] == ' ';
  };
  auto usable = [&](std::size_t i) { return i < n && allowed(i); };
  auto digit_at = [&](std::size_t i) { return usable(i) && IsDigit(text[i]); };

  state.crumbs.clear();
  std::string format;
  std::size_t count = 0;
  std::size_t crumb_start = 0;
  std::size_t i = 0;
  // Scanning stops once values is full, so the unscanned rest lands in the last crumb. An empty
  // span stores nothing and leaves one crumb holding the whole trimmed text, with the format "()".
  while (i < n && count < values.size()) {
    const char c = text[i];
    bool starts = false;
    if (allowed(i)) {
      if (IsDigit(c)) {
        starts = true;
      } else if (c == '.') {
        starts = digit_at(i + 1);
      } else if (c == '+' || c == '-') {
        // A sign starts a number only before a digit or before ".digit". So "-x" and "-." are
        // separators.
        starts = digit_at(i + 1) || (usable(i + 1) && text[i + 1] == '.' && digit_at(i + 2));
      }
    }
    if (!starts) {
      ++i;
      continue;
    }
    std::size_t j = i;
    if (c == '+' || c == '-') ++j;
    while (digit_at(j)) ++j;
    bool point = false;
    int decimals = 0;
    if (usable(j) && text[j] == '.') {
      point = true;
      ++j;
      for (; digit_at(j); ++j) ++decimals;
    }
    bool exponent = false;
    // The exponent is taken only when at least one digit follows the letter and optional sign. In
    // "3E+" the number is "3" (I1), and "E+" goes into the next crumb.
    if (usable(j) && (text[j] == 'e' || text[j] == 'E')) {
      std::size_t k = j + 1;
      if (usable(k) && (text[k] == '+' || text[k] == '-')) ++k;
      if (digit_at(k)) {
        while (digit_at(k)) ++k;
        j = k;
        exponent = true;
      }
    }
    const std::string_view number = text.substr(i, j - i);
    state.crumbs.emplace_back(text.substr(crumb_start, i - crumb_start));
    if (!format.empty()) format += ',';
    // The skipped text becomes an nX item. In "lat= -12.5, lon=300" the five characters before
    // "-12.5" give "5X,F5.1", and ", lon=" gives ",6X,I3".
    if (i > crumb_start) format += std::to_string(i - crumb_start) + "X,";
    const std::string width = std::to_string(number.size());
    if (exponent) {
      format += "E" + width + "." + std::to_string(decimals);
    } else if (point) {
      format += "F" + width + "." + std::to_string(decimals);
    } else {
      format += "I" + width;
    }
    values[count++] = ReadNumber<T>(number);
    // The next crumb and the next search both start right after the number just read.
    crumb_start = i = j;
  }
  state.crumbs.emplace_back(text.substr(crumb_start));
  state.format = "(" + format + ")";
  return static_cast<int>(count);
}

}  // namespace

int Str2Flt(std::string_view text, std::span<float> values) { return ScanNumbers(text, values); }

int Str2Dbl(std::string_view text, std::span<double> values) { return ScanNumbers(text, values); }

bool bStr2Flt(std::string_view text, std::span<float> values) { return Str2Flt(text, values) > 0; }

bool bStr2Dbl(std::string_view text, std::span<double> values) { return Str2Dbl(text, values) > 0; }

const std::vector<std::string>& Str2Flt_Crumbs() { return TextState::Instance().crumbs; }

const std::string& Str2Flt_Format() { return TextState::Instance().format; }

std::string Str2Flt_Mask(std::string_view mask) {
  std::string& current = TextState::Instance().mask;
  std::string previous = current;
  current.assign(mask.substr(0, kMaskLength));
  return previous;
}

}  // namespace scintomo

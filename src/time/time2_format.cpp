// Text forms of the two-integer time: template words, formatting and
// parsing by a template such as "YYYY/MN/DD hh:mm:ss.fff".
#include <cstdlib>
#include <string_view>

#include "report/say.hpp"
#include "console/text.hpp"
#include "time/time2.hpp"
#include "time/time2_internal.hpp"

namespace scintomo {
namespace {

constexpr std::string_view kYmdTemplate = "YYYY/MN/DD hh:mm:ss";
constexpr std::string_view kYdoyTemplate = "YYYY/DOY hh:mm:ss";
constexpr std::string_view kTarqTemplate = "YYYY_DOY_hhmmss";
// Decimals beyond this many are written and read as zeros (keeps the
// integer arithmetic exact).
constexpr int kMaxExactDecimals = 9;

std::int64_t PowerOfTen(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// The n low-order decimal digits of |value|, with leading zeros.
std::string Digits(std::int64_t value, int n) {
  std::string out(static_cast<std::size_t>(n), '0');
  std::uint64_t v = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  for (int i = n - 1; i >= 0 && v > 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out;
}

// Overwrites the first occurrence of token with text of the same length;
// returns false when the token does not occur.
bool Overwrite(std::string& s, std::string_view token, const std::string& text) {
  const std::size_t at = s.find(token);
  if (at == std::string::npos) return false;
  s.replace(at, token.size(), text);
  return true;
}

// Position and length of the first run of 'f' letters (length 0: none).
std::pair<std::size_t, int> FractionRun(std::string_view s) {
  const std::size_t at = s.find('f');
  if (at == std::string_view::npos) return {0, 0};
  std::size_t end = at;
  while (end < s.size() && s[end] == 'f') ++end;
  return {at, static_cast<int>(end - at)};
}

// Reads an integer field of cIn at column at, width n, as a Fortran I edit
// would: blanks ignored (a blank field is 0), an optional sign, then digits.
// Columns beyond the text read as blanks. Anything else ends the run.
std::int64_t ReadField(std::string_view cIn, std::size_t at, std::size_t n, std::string_view token) {
  std::string digits;
  for (std::size_t i = at; i < at + n && i < cIn.size(); ++i)
    if (cIn[i] != ' ') digits += cIn[i];
  std::size_t k = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) k = 1;
  std::int64_t value = 0;
  bool ok = !(k == 1 && digits.size() == 1);
  for (std::size_t i = k; i < digits.size() && ok; ++i) {
    if (digits[i] < '0' || digits[i] > '9' || value > 99999999999999999) ok = false;
    else value = 10 * value + (digits[i] - '0');
  }
  if (!ok)
    Say("Time2Split", "F", "Invalid",
        "field " + std::string(token) + " cannot be read as an integer from \"" + std::string(cIn) + "\"");
  return negative ? -value : value;
}

}  // namespace

void Time2Template(std::string_view cFmt, std::string& cTemplate) {
  const std::string_view fmt = Trimmed(cFmt);
  if (fmt.empty())
    cTemplate = kYmdTemplate;
  else if (fmt.starts_with("YMD"))
    cTemplate = std::string(kYmdTemplate) + std::string(fmt.substr(3));
  else if (fmt.starts_with("YDOY"))
    cTemplate = std::string(kYdoyTemplate) + std::string(fmt.substr(4));
  else if (fmt.starts_with("TARQ"))
    cTemplate = std::string(kTarqTemplate) + std::string(fmt.substr(4));
  else
    cTemplate = fmt;
}

void Time2Str(std::string_view cFmt, const Time2T& T, std::string& cOut) {
  Time2Template(cFmt, cOut);
  const std::int32_t U = Time2Units();

  Time2T t = T;
  int iYr = 0, iMon = 0;
  Time2T DAY, DOY;
  Time2YMD(0, t, iYr, iMon, DAY);
  Time2YDoy(0, t, iYr, DOY);
  Time2Hms hms;
  Time2HMS(0, t, hms);

  if (!Overwrite(cOut, "YEAR", Digits(iYr, 4))) Overwrite(cOut, "YYYY", Digits(iYr, 4));
  Overwrite(cOut, "YY", Digits(iYr >= 2000 ? iYr - 2000 : iYr - 1900, 2));
  Overwrite(cOut, "DOY", Digits(DOY[0], 3));
  Overwrite(cOut, "MON", Time2MonthStr(iMon));
  Overwrite(cOut, "MN", Digits(iMon, 2));
  Overwrite(cOut, "DD", Digits(DAY[0], 2));
  Overwrite(cOut, "DOW", Time2DOW(T));
  Overwrite(cOut, "hh", Digits(hms[0], 2));
  Overwrite(cOut, "mm", Digits(hms[1], 2));
  Overwrite(cOut, "ss", Digits(hms[2], 2));

  const auto [at, n] = FractionRun(cOut);
  if (n > 0) {
    std::string fraction(static_cast<std::size_t>(n), '0');
    const std::int64_t per_second = U / 86400;
    if (U > 86400 && per_second > 0) {
      const int exact = n < kMaxExactDecimals ? n : kMaxExactDecimals;
      const std::int64_t scale = PowerOfTen(exact);
      // Decimals of the second, rounded; a value that would round up to a
      // whole second keeps its last digits at 9 rather than wrap to zero.
      std::int64_t value = DivideRounded(scale * hms[3], per_second);
      if (value >= scale) value = scale - 1;
      fraction.replace(0, static_cast<std::size_t>(exact), Digits(value, exact));
    }
    cOut.replace(at, static_cast<std::size_t>(n), fraction);
  }

  Time2T jd;
  Time2JD(0, T, jd);
  if (cOut.find("IJD") != std::string::npos) Overwrite(cOut, "IJD", Digits(jd[0], 7));
  if (cOut.find("RJD") != std::string::npos) {
    const std::int64_t value = std::int64_t{jd[0]} * 10000 + DivideRounded(std::int64_t{jd[1]} * 10000, U);
    Overwrite(cOut, "RJD", Digits(value / 10000, 7) + "." + Digits(value % 10000, 4));
  }
  if (cOut.find("JEPOCH") != std::string::npos) {
    double epoch = 0.0;
    Time2JEpoch(0, t, epoch);
    const std::int64_t value = RoundHalfAway(epoch * 10000.0);
    Overwrite(cOut, "JEPOCH", Digits(value / 10000, 4) + "." + Digits(value % 10000, 4));
  }
}

void Time2Split(std::string_view cFmt, std::string_view cIn, Time2T& T) {
  std::string tmpl;
  Time2Template(cFmt, tmpl);
  const std::int32_t U = Time2Units();
  auto field = [&](std::string_view token, std::size_t width, std::int64_t absent) {
    const std::size_t at = tmpl.find(token);
    if (at == std::string::npos) return absent;
    return ReadField(cIn, at, width, token);
  };
  auto has = [&](std::string_view token) { return tmpl.find(token) != std::string::npos; };

  int iYr = 0;
  if (has("YEAR"))
    iYr = static_cast<int>(field("YEAR", 4, 0));
  else if (has("YYYY"))
    iYr = static_cast<int>(field("YYYY", 4, 0));
  else if (has("YY")) {
    const int yy = static_cast<int>(field("YY", 2, 0));
    iYr = yy > 50 ? 1900 + yy : 2000 + yy;
  }

  if (has("DOY")) {
    Time2T DOY{static_cast<std::int32_t>(field("DOY", 3, 0)), 0};
    Time2YDoy(1, T, iYr, DOY);
  } else if (has("DD")) {
    int iMon = 1;
    if (has("MON")) {
      const std::size_t at = tmpl.find("MON");
      iMon = Time2Month(at < cIn.size() ? cIn.substr(at, 3) : std::string_view());
    } else if (has("MN")) {
      iMon = static_cast<int>(field("MN", 2, 1));
    }
    Time2T DAY{static_cast<std::int32_t>(field("DD", 2, 0)), 0};
    Time2YMD(1, T, iYr, iMon, DAY);
  } else {
    T = {0, 0};
  }

  Time2Hms hms{static_cast<std::int32_t>(field("hh", 2, 0)), static_cast<std::int32_t>(field("mm", 2, 0)),
               static_cast<std::int32_t>(field("ss", 2, 0)), 0};
  const auto [at, n] = FractionRun(tmpl);
  if (n > 0) {
    const int exact = n < kMaxExactDecimals ? n : kMaxExactDecimals;
    const std::int64_t value = ReadField(cIn, at, static_cast<std::size_t>(exact), "f");
    hms[3] = static_cast<std::int32_t>(DivideRounded(value * (U / 86400), PowerOfTen(exact)));
  }
  Time2T clock;
  Time2HMS(1, clock, hms);
  Time2Add(T, clock, T);
}

}  // namespace scintomo

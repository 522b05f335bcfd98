// The calendar rule (Julian up to 1582 October 4, Gregorian after) and the
// conversion between calendar date and day of year (DATE_DOY).
#include "time/calendar.hpp"

#include <cmath>
#include <string_view>

#include "report/say.hpp"
#include "console/text.hpp"

namespace scintomo {
namespace {

constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Old-count days of year (no skip) of the dates 1582 October 5-14, which the
// reform left out; 1582 October 15 is day 278.
constexpr int kGapFirst = 278;
constexpr int kGapLast = 287;
constexpr int kReformYear = 1582;

void Stop(std::string_view text) { Say("DATE_DOY", "E", "Stop", text); }

// Leap days between the start of iYr and 2000 January 1 (negative before
// 2000): quotients truncated toward zero; the Julian calendar before 1583 has
// no century rule, so its century terms are frozen at the year 1582.
std::int64_t LeapDays(std::int64_t n, bool julian) {
  std::int64_t add = 0;
  if (n > 0) {
    n -= 1;
    add = 1;
  }
  const std::int64_t nc = julian ? -418 : n;
  return n / 4 + nc / 400 - nc / 100 + add;
}

}  // namespace

bool IsLeapYear(int iYr) {
  if (iYr % 4 != 0) return false;
  if (iYr > 1581 && iYr % 100 == 0 && iYr % 400 != 0) return false;
  return true;
}

int DaysInYear(int iYr) {
  if (iYr == kReformYear) return 355;
  return IsLeapYear(iYr) ? 366 : 365;
}

int DaysInMonth(int iYr, int iMon) {
  if (iMon == 2 && IsLeapYear(iYr)) return 29;
  return kMonthDays[iMon - 1];
}

std::string MonthName(int iMon) { return std::string(kMonths.substr(static_cast<std::size_t>(3 * (iMon - 1)), 3)); }

int MonthNumber(std::string_view cMon) {
  if (cMon.size() < 3) return 0;
  const std::string up = cUpperCase(cMon.substr(0, 3));
  for (int m = 0; m < 12; ++m)
    if (kMonths.substr(static_cast<std::size_t>(3 * m), 3) == up) return m + 1;
  return 0;
}

int DayOfYearNoSkip(int iYr, int iMon, int iDay) {
  int doy = iDay;
  for (int m = 1; m < iMon; ++m) doy += kMonthDays[m - 1];
  if (IsLeapYear(iYr) && iMon >= 3) doy += 1;
  return doy;
}

void DoyToMonthDay(int iYr, int iDoy, int& iMon, int& iDay) {
  int rest = iDoy;
  int m = 1;
  for (;; ++m) {
    int length = DaysInMonth(iYr, m);
    if (iYr == kReformYear && m == 10) length = 21;
    if (rest <= length || m == 12) break;
    rest -= length;
  }
  if (iYr == kReformYear && m == 10 && rest > 4) rest += 10;
  iMon = m;
  iDay = rest;
}

std::int64_t YearStartDay(int iYr) {
  const bool julian = iYr < 1583;
  const std::int64_t n = std::int64_t{iYr} - 2000;
  return LeapDays(n, julian) + 365 * std::int64_t{iYr} - 730000 + (julian ? 10 : 0);
}

void DayToYearDoy(std::int64_t day, int& iYr, int& doy0) {
  // First guess from the mean year of the calendar in force, then step to
  // the year whose start is the last one not after the day.
  const double year_length = day < YearStartDay(1583) ? 365.25 : 365.2425;
  auto y = static_cast<std::int64_t>(std::floor(2000.0 + static_cast<double>(day) / year_length));
  while (YearStartDay(static_cast<int>(y)) > day) --y;
  while (YearStartDay(static_cast<int>(y + 1)) <= day) ++y;
  iYr = static_cast<int>(y);
  doy0 = static_cast<int>(day - YearStartDay(iYr));
}

void DATE_DOY(int ID, int iYr, std::string& cMon, int& iMon, int& iDay, int& iDoy) {
  if (ID == 0) {
    const int named = MonthNumber(cMon);
    if (named != 0) {
      iMon = named;
    } else {
      if (iMon < 1 || iMon > 12) Stop("DATE_DOY: invalid month");
      cMon = MonthName(iMon);
    }
    if (iDay < 1 || iDay > DaysInMonth(iYr, iMon)) Stop("DATE_DOY: invalid iDay");
    int doy = DayOfYearNoSkip(iYr, iMon, iDay);
    if (iYr == kReformYear && doy >= kGapFirst) {
      // October 5-14 were skipped; later days move up by ten.
      if (doy <= kGapLast) Stop("DATE_DOY: date in gap between calendars");
      doy -= 10;
    }
    iDoy = doy;
    return;
  }
  if (ID != 1) Stop("DATE_DOY: invalid ID");

  if (iDoy < 1 || iDoy > (IsLeapYear(iYr) ? 366 : 365)) Stop("DATE_DOY: invalid iDoy");
  if (iYr == kReformYear && iDoy > 355) Stop("DATE_DOY: invalid iDoy for 1582");
  DoyToMonthDay(iYr, iDoy, iMon, iDay);
  cMon = MonthName(iMon);
}

}  // namespace scintomo

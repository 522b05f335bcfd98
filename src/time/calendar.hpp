// Calendar dates and floating day numbers.
//
// One calendar rule serves every routine here: dates up to 1582 October 4
// follow the Julian calendar (a leap year every 4 years), later dates the
// Gregorian one (century years not divisible by 400 are common years). The
// year 1582 has 355 days: October runs 1-4, then 15-31.
//
// A fractional day of year (Doy) is 1.0 at January 1 0h UT; in 1582 the days
// elapsed include the ten-day skip, so 1582 October 15 is day 278.
//
// Day-number scales selected by the tens digit of a Julian ID:
//   0: Julian Day (JD; 2451545.0 at 2000 January 1 12h UT)
//   1: Modified Julian Day (MJD = JD - 2400000.5)
//   2: days since 2000 January 1 0h
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scintomo {

// ---- calendar rule --------------------------------------------------------

// True for a leap year: divisible by 4, except the years after 1581 that are
// divisible by 100 and not by 400.
bool IsLeapYear(int iYr);

// Number of days in the year: 365 or 366, and 355 for 1582.
int DaysInYear(int iYr);

// Length of month iMon (1-12) in a calendar year, ignoring the 1582 gap
// (February has 29 days in a leap year).
int DaysInMonth(int iYr, int iMon);

// Three-letter upper-case month name of iMon (1-12), e.g. "JAN".
std::string MonthName(int iMon);

// Month 1-12 whose name matches the first three letters of cMon, ignoring
// case; 0 when none does.
int MonthNumber(std::string_view cMon);

// Day of year of day iDay of month iMon counted without the 1582 skip (the
// caller handles the gap): iDay plus the days of the months before.
int DayOfYearNoSkip(int iYr, int iMon, int iDay);

// Month and day of month of a valid day of year iDoy; in 1582 October has
// 21 days and its days after the 4th are numbered from the 15th.
void DoyToMonthDay(int iYr, int iDoy, int& iMon, int& iDay);

// Days from 2000 January 1 0h to January 1 0h of iYr (negative before 2000).
std::int64_t YearStartDay(int iYr);

// Splits a whole day count since 2000 January 1 0h into the year and the
// zero-based day of year; the exact inverse of YearStartDay.
void DayToYearDoy(std::int64_t day, int& iYr, int& doy0);

// ---- DATE_DOY -------------------------------------------------------------

// Converts between a calendar date and the integer day of year.
//   ID 0: cMon (3 letters, case-insensitive) or, when it names no month,
//         iMon (1-12), with iDay -> iDoy; iMon and cMon are both set.
//   ID 1: iDoy -> cMon, iMon, iDay.
// Invalid input ends the run through Say with the "DATE_DOY: ..." messages.
void DATE_DOY(int ID, int iYr, std::string& cMon, int& iMon, int& iDay, int& iDoy);

// ---- Julian, Julian8 ------------------------------------------------------

// Converts between year plus fractional day of year, a day number and a
// decimal year Yr = 2000 + (JD - 2451545)/365.25.
//   ID mod 10 = 0: iYr, Doy -> Day, Yr
//   ID mod 10 = 1: Day -> iYr, Doy, Yr (Day unchanged)
//   ID mod 10 = 2: Yr -> iYr, Doy, Day
// ID / 10 selects the day-number scale (see above). Doy may exceed the
// length of the year in direction 0: the count runs on into later years.
// An unknown ID or a day number that is not finite ends the run through Say.
void Julian(int ID, int& iYr, float& Doy, double& Day, double& Yr);
void Julian8(int ID, int& iYr, double& Doy, double& Day, double& Yr);

// ---- T_GST ----------------------------------------------------------------

// Greenwich mean sidereal time (degrees, 0-360) at second Secs (UT) of day
// iDoy of year iYr; iYr must lie in 1901-2099, else the run ends.
float T_GST(int iYr, int iDoy, float Secs);

}  // namespace scintomo

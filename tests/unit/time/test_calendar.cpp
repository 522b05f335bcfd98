// Calendar rule and DATE_DOY: month lengths, leap years on both sides of the
// 1582 reform, and the refusal of dates that never existed.
#include <gtest/gtest.h>

#include <string>

#include "report/say.hpp"
#include "time/calendar.hpp"

namespace scintomo {
namespace {

// Runs f, expecting it to end the run; returns the lines it wrote.
template <typename F>
std::string StopText(F f, int* status = nullptr) {
  // Capture starts before f runs, so the message written just before the run is ended is part of
  // the returned text.
  testing::internal::CaptureStdout();
  int got = -1;
  try {
    f();
  } catch (const RunEnd& end) {
    got = end.status();
  }
  std::string out = testing::internal::GetCapturedStdout();
  // got stays -1 only if f returned without throwing RunEnd, which this helper counts as a
  // failure.
  EXPECT_NE(got, -1) << "the run was not ended";
  if (status) *status = got;
  return out;
}

TEST(CalendarRule, LeapYearsAndYearLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));   // Gregorian century
  EXPECT_TRUE(IsLeapYear(1500));    // Julian century
  EXPECT_TRUE(IsLeapYear(1200));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  // 1582 lost the ten days from October 5 to 14 (the gap cases below refuse them), so 365 - 10 =
  // 355.
  EXPECT_EQ(DaysInYear(1582), 355);
  EXPECT_EQ(DaysInYear(1600), 366);
  EXPECT_EQ(DaysInYear(1700), 365);
}

TEST(CalendarRule, YearStartsAreExactInverses) {
  // Days from 2000 January 1 to January 1 of a year, checked against the
  // proleptic Gregorian ordinals of Python's datetime and, before 1583, the
  // Julian-calendar Julian Days of the standard algorithm.
  EXPECT_EQ(YearStartDay(2000), 0);
  // Every expectation subtracts the same constant, so only the spacing between years is tested,
  // with 2000 fixed at 0.
  EXPECT_EQ(YearStartDay(1985), 2446066 - 2451544);
  EXPECT_EQ(YearStartDay(1583), 2299238 - 2451544);
  EXPECT_EQ(YearStartDay(1582), 2298883 - 2451544);
  EXPECT_EQ(YearStartDay(1601), 2305813 - 2451544);
  EXPECT_EQ(YearStartDay(1000), 2086307 - 2451544);
  // Each year start must sit DaysInYear after the previous one, and DayToYearDoy must invert it
  // with a zero-based day. The day before a start is the last day of the previous year, for
  // example doy0 = 364 after a 365-day year. The range includes negative years.
  for (int y = -4800; y <= 4000; ++y) {
    ASSERT_EQ(YearStartDay(y + 1) - YearStartDay(y), DaysInYear(y)) << y;
    int yr = 0, doy0 = -1;
    DayToYearDoy(YearStartDay(y), yr, doy0);
    ASSERT_EQ(yr, y);
    ASSERT_EQ(doy0, 0);
    DayToYearDoy(YearStartDay(y) - 1, yr, doy0);
    ASSERT_EQ(yr, y - 1);
    ASSERT_EQ(doy0, DaysInYear(y - 1) - 1);
  }
}

struct DateCase {
  int year;
  const char* month;
  int mon;
  int day;
  int doy;
};

TEST(DateDoy, DateToDayOfYearAndBack) {
  const DateCase cases[] = {
      {2023, "MAR", 3, 1, 60},  {2024, "mar", 3, 1, 61},  {1900, "Mar", 3, 1, 60},
      {1500, "MAR", 3, 1, 61},  {1582, "OCT", 10, 4, 277}, {1582, "OCT", 10, 15, 278},
      {1582, "DEC", 12, 31, 355}, {2024, "DEC", 12, 31, 366}, {2026, "DEC", 12, 12, 346},
      {1582, "SEP", 9, 30, 273}, {2000, "FEB", 2, 29, 60},  {2001, "JAN", 1, 1, 1},
  };
  for (const auto& c : cases) {
    std::string cMon = c.month;
    int iMon = 0, iDay = c.day, iDoy = 0;
    // Mode 0 turns a month name and a day into a day of year and a month number. Mode 1 below goes
    // back from the day of year and writes the month name. In 1582, September 30 is day 273, so
    // October 4 is 277 and October 15 follows it as 278.
    DATE_DOY(0, c.year, cMon, iMon, iDay, iDoy);
    EXPECT_EQ(iDoy, c.doy) << c.year << " " << c.month << " " << c.day;
    EXPECT_EQ(iMon, c.mon);

    // back is overwritten by DATE_DOY, which the check against MonthName confirms.
    std::string back = "   ";
    int mon = 0, day = 0, doy = c.doy;
    DATE_DOY(1, c.year, back, mon, day, doy);
    EXPECT_EQ(mon, c.mon) << c.year << " day " << c.doy;
    EXPECT_EQ(day, c.day) << c.year << " day " << c.doy;
    EXPECT_EQ(back, MonthName(c.mon));
  }
}

TEST(DateDoy, MonthNumberWhenNameDoesNotMatch) {
  // "xyz" matches no month, so iMon = 11 is used and cMon is rewritten to "NOV". In non-leap 2021,
  // October ends on day 304, so November 5 is day 309.
  std::string cMon = "xyz";
  int iMon = 11, iDay = 5, iDoy = 0;
  DATE_DOY(0, 2021, cMon, iMon, iDay, iDoy);
  EXPECT_EQ(cMon, "NOV");
  EXPECT_EQ(iDoy, 309);
}

TEST(DateDoy, EveryDayOfTheReformYearRoundTrips) {
  int previous = 0;
  // Every day of 1582 must survive both conversions, and no October day from 5 to 14 may ever be
  // produced.
  for (int doy = 1; doy <= 355; ++doy) {
    std::string cMon = "   ";
    int iMon = 0, iDay = 0, iDoy = doy;
    DATE_DOY(1, 1582, cMon, iMon, iDay, iDoy);
    int again = 0;
    DATE_DOY(0, 1582, cMon, iMon, iDay, again);
    ASSERT_EQ(again, doy);
    if (iMon == 10) {
      ASSERT_TRUE(iDay <= 4 || iDay >= 15) << iDay;
    }
    ASSERT_GT(doy, previous);
    previous = doy;
  }
}

struct RefusedCase {
  int id;
  int year;
  const char* month;
  int mon;
  int day;
  int doy;
  const char* message;
};

TEST(DateDoy, InvalidInputEndsTheRun) {
  // February 29 is refused in non-leap 2023, day 366 is refused in 2023, and day 356 is refused
  // past the 355 days of 1582.
  const RefusedCase cases[] = {
      {2, 2000, "JAN", 1, 1, 1, "DATE_DOY: invalid ID"},
      {0, 2000, "???", 13, 1, 0, "DATE_DOY: invalid month"},
      {0, 2000, "???", 0, 1, 0, "DATE_DOY: invalid month"},
      {0, 2023, "FEB", 0, 29, 0, "DATE_DOY: invalid iDay"},
      {0, 2023, "APR", 0, 0, 0, "DATE_DOY: invalid iDay"},
      {0, 1582, "OCT", 0, 10, 0, "DATE_DOY: date in gap between calendars"},
      {0, 1582, "OCT", 0, 5, 0, "DATE_DOY: date in gap between calendars"},
      {0, 1582, "OCT", 0, 14, 0, "DATE_DOY: date in gap between calendars"},
      {1, 2023, "", 0, 0, 366, "DATE_DOY: invalid iDoy"},
      {1, 2023, "", 0, 0, 0, "DATE_DOY: invalid iDoy"},
      {1, 1582, "", 0, 0, 356, "DATE_DOY: invalid iDoy for 1582"},
  };
  // Each case must end the run with status 2 and print its own message.
  for (const auto& c : cases) {
    std::string cMon = c.month;
    int iMon = c.mon, iDay = c.day, iDoy = c.doy;
    int status = 0;
    std::string out = StopText([&] { DATE_DOY(c.id, c.year, cMon, iMon, iDay, iDoy); }, &status);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(status, 2);
  }
}

}  // namespace
}  // namespace scintomo

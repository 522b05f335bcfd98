// The two-integer time: standardizing, arithmetic, units, origins, calendar
// splits and rounding. Day numbers and weekdays were checked independently
// with Python's datetime (proleptic Gregorian ordinals) and J2000.0 = JD
// 2451545.0.
#include <gtest/gtest.h>

#include <string>

#include "report/say.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

// Units per day after Time2ResetOrigin, i.e. milliseconds; every expected pair below assumes them.
constexpr std::int32_t kMs = 86400000;

class Time2Test : public testing::Test {
 protected:
  // The origin and units are global. Resetting them before and after each test keeps the tests
  // independent of their order.
  void SetUp() override { Time2ResetOrigin(); }
  void TearDown() override { Time2ResetOrigin(); }

  // Time of a calendar date and clock reading under the current origin.
  static Time2T At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int rest = 0) {
    Time2T T, DAY{day, 0};
    Time2YMD(1, T, year, month, DAY);
    Time2Hms hms{hour, minute, second, rest};
    Time2T clock;
    Time2HMS(1, clock, hms);
    // Adding the clock reading goes through Time2Add, so 25 hours would carry into the next day.
    Time2Add(T, clock, T);
    return T;
  }
};

TEST_F(Time2Test, StandardizeAndArithmetic) {
  Time2T t;
  // A negative within-day part borrows a day: {5, -1} becomes {4, kMs - 1}.
  Time2Standardize({5, -1}, t);
  EXPECT_EQ(t, (Time2T{4, kMs - 1}));
  Time2Standardize({0, 2 * kMs + 7}, t);
  EXPECT_EQ(t, (Time2T{2, 7}));
  // Exactly one day is borrowed, leaving {-4, 0}; the within-day part stays in [0, kMs).
  Time2Standardize({-3, -kMs}, t);
  EXPECT_EQ(t, (Time2T{-4, 0}));

  Time2Add({1, kMs - 1}, {0, 2}, t);
  EXPECT_EQ(t, (Time2T{2, 1}));
  // Time2Delta subtracts the second time from the first and standardizes the result.
  Time2Delta({1, 0}, {0, 1}, t);
  EXPECT_EQ(t, (Time2T{0, kMs - 1}));
  Time2Delta({0, 0}, {0, 1}, t);
  EXPECT_EQ(t, (Time2T{-1, kMs - 1}));

  std::int64_t n = 0;
  // Time2To1 collapses the pair to one count of units, days * units + part: -kMs + kMs - 1 = -1.
  Time2To1({-1, kMs - 1}, n);
  EXPECT_EQ(n, -1);
  Time1to2(-1, t);
  EXPECT_EQ(t, (Time2T{-1, kMs - 1}));
  Time1to2(3LL * kMs + 5, t);  // beyond the 32-bit range of a single integer
  EXPECT_EQ(t, (Time2T{3, 5}));
}

TEST_F(Time2Test, UnitConversionRoundsHalfAwayFromZero) {
  Time2T t;
  Time2ConvertUnits(86400, kMs, {7, 12}, t);  // seconds -> ms: exact multiple
  EXPECT_EQ(t, (Time2T{7, 12000}));
  // 1500 ms is 1.5 s and rounds up to 2; the next case shows -1.5 rounding to -2, and 1499 ms
  // stays at 1.
  Time2ConvertUnits(kMs, 86400, {7, 1500}, t);
  EXPECT_EQ(t, (Time2T{7, 2}));
  Time2ConvertUnits(kMs, 86400, {7, -1500}, t);
  EXPECT_EQ(t, (Time2T{7, -2}));
  Time2ConvertUnits(kMs, 86400, {7, 1499}, t);
  EXPECT_EQ(t, (Time2T{7, 1}));
  Time2ConvertUnits(kMs, 24, {0, kMs / 2}, t);  // ms -> hours
  EXPECT_EQ(t, (Time2T{0, 12}));
}

TEST_F(Time2Test, StandardOriginsAndChangingTheOrigin) {
  Time2T t;
  // 2000 January 1 0h is JD 2451544.5, so the result is day 2451544 plus half a day.
  Time2JD(0, {0, 0}, t);  // 2000 January 1 0h
  EXPECT_EQ(t, (Time2T{2451544, kMs / 2}));
  Time2JD(1, {2451545, 0}, t);  // J2000.0
  EXPECT_EQ(t, (Time2T{0, kMs / 2}));
  Time2Origin mjd;
  Time2GetOriginMJD(mjd);
  Time2StandardOrigin(mjd, 0, At(1858, 11, 17), t);  // MJD 0
  EXPECT_EQ(t, (Time2T{0, 0}));

  // Under the MJD origin with second units, times are MJD days and seconds.
  Time2PutOrigin(mjd);
  Time2ChangeUnits(86400);
  EXPECT_EQ(Time2Units(), 86400);
  Time2T j2000;
  Time2JD(1, {2451545, 0}, j2000);
  // J2000.0 is MJD 51544.5, which here is 51544 days and 43200 seconds.
  EXPECT_EQ(j2000, (Time2T{51544, 43200}));
  EXPECT_EQ(At(2000, 1, 1, 12), j2000);
  // Direction 0 expresses the current-origin time relative to 2000 January 1 0h, in the current
  // units.
  Time2TwoThousand(0, j2000, t);
  EXPECT_EQ(t, (Time2T{0, 43200}));
  Time2Origin O;
  Time2GetOrigin(O);
  // The MJD origin is stored as a day offset of -51544, no sub-day part, and the units.
  EXPECT_EQ(O, (Time2Origin{-51544, 0, 86400}));

  // An origin with a sub-day offset keeps it when the units change.
  Time2Origin jd;
  Time2GetOriginJD(jd);
  Time2PutOrigin(jd);
  Time2ChangeUnits(24);
  Time2GetOrigin(O);
  // The JD origin sits half a day off whole days. In hour units that half day is kept as 12.
  EXPECT_EQ(O, (Time2Origin{-2451545, 12, 24}));
  Time2SetOrigin2000(1440);
  Time2GetOrigin(O);
  EXPECT_EQ(O, (Time2Origin{0, 0, 1440}));
  // A unit count of 0 leaves the current units (1440) in place.
  Time2ChangeUnits(0);
  EXPECT_EQ(Time2Units(), 1440);
}

TEST_F(Time2Test, DaysAndJulianEpoch) {
  Time2T t{0, 0};
  double d = -1.25;
  Time2Day8(1, t, d);
  EXPECT_EQ(t, (Time2T{-1, -kMs / 4}));  // truncated, not standardized
  Time2Day8(0, t, d);
  EXPECT_EQ(d, -1.25);
  float f = 2.5f;
  // The float form works like Time2Day8: 2.5 days gives 2 days plus half a day.
  Time2Day(1, t, f);
  EXPECT_EQ(t, (Time2T{2, kMs / 2}));

  Time2T noon = At(2000, 1, 1, 12);
  double e = 0;
  Time2JEpoch(0, noon, e);
  EXPECT_EQ(e, 2000.0);
  // As these checks show, modes 0 and 1 use the absolute Julian epoch, and modes 2 and 3 use years
  // relative to J2000.0.
  Time2JEpoch(2, noon, e);
  EXPECT_EQ(e, 0.0);
  Time2T back;
  e = 2025.5;
  Time2JEpoch(1, back, e);
  double again = 0;
  Time2JEpoch(0, back, again);
  EXPECT_NEAR(again, 2025.5, 1e-10);
  e = -25.0;  // J1975.0: 25 Julian years of 365.25 days before JD 2451545.0
  Time2JEpoch(3, back, e);
  Time2T jd;
  Time2JD(0, back, jd);
  // Working the numbers: -25 × 365.25 = -9131.25 days, and 2451545.0 - 9131.25 = 2442413.75.
  EXPECT_EQ(jd, (Time2T{2442413, 3 * (kMs / 4)}));  // JD 2442413.75
}

TEST_F(Time2Test, HourSplit) {
  Time2Hms hms{10, 15, 30, 250};
  Time2T t;
  Time2HMS(1, t, hms);
  // 10 h 15 min 30.250 s is 36930 s plus 250 ms, i.e. 36930250 ms.
  EXPECT_EQ(t, (Time2T{0, 36930250}));
  Time2Hms back{};
  Time2T later{3, 36930250};
  // Only the within-day part is split; the day number 3 does not enter the result.
  Time2HMS(0, later, back);
  EXPECT_EQ(back, (Time2Hms{10, 15, 30, 250}));
  Time2T negative{0, -1};  // standardized first: 23:59:59.999 of the day before
  Time2HMS(0, negative, back);
  EXPECT_EQ(back, (Time2Hms{23, 59, 59, 999}));
  Time2Hms over{25, 0, 0, 0};
  Time2HMS(1, t, over);
  // 25 hours carries into one whole day plus one hour, i.e. kMs / 24.
  EXPECT_EQ(t, (Time2T{1, kMs / 24}));

  Time2SetOrigin2000(24);  // hour units: minutes and seconds have no divisor
  Time2T hours{0, 7};
  Time2HMS(0, hours, back);
  EXPECT_EQ(back, (Time2Hms{7, 0, 0, 0}));
}

TEST_F(Time2Test, YearDayAndMonthDay) {
  struct Case {
    int year, month, day, doy;
    std::int32_t days2000;  // days since 2000 January 1 (Python datetime)
    const char* dow;
  };
  // 1582 October 4 and 15 are consecutive days, because dates before the switch follow the Julian
  // calendar. That is why 1500 February 29 exists. 2100 is not a leap year, so March 1 is day 60.
  const Case cases[] = {
      {2000, 1, 1, 1, 0, "SAT"},          {1999, 12, 31, 365, -1, "FRI"},
      {2026, 12, 12, 346, 9842, "SAT"},   {1985, 1, 1, 1, -5478, "TUE"},
      {1582, 10, 15, 278, -152384, "FRI"}, {1582, 10, 4, 277, -152385, "THU"},
      {1582, 12, 31, 355, -152307, "FRI"}, {2100, 3, 1, 60, 36584, "MON"},
      {2024, 2, 29, 60, 8825, "THU"},     {1500, 2, 29, 60, -182553, "SAT"},
  };
  for (const auto& c : cases) {
    Time2T T = At(c.year, c.month, c.day, 6, 30);
    // 06:30 is a quarter day plus 1/48 day.
    EXPECT_EQ(T, (Time2T{c.days2000, kMs / 4 + kMs / 48})) << c.year << "/" << c.month << "/" << c.day;
    EXPECT_EQ(Time2DOW(T), c.dow) << c.year << "/" << c.month << "/" << c.day;
    int y = 0, m = 0;
    Time2T DAY, DOY;
    // DAY keeps the within-day part next to the day of the month.
    Time2YMD(0, T, y, m, DAY);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(DAY, (Time2T{c.day, kMs / 4 + kMs / 48}));
    Time2YDoy(0, T, y, DOY);
    EXPECT_EQ(DOY[0], c.doy);
    Time2T fromDoy;
    // Going back from year and day of year must rebuild T, within-day part included.
    Time2YDoy(1, fromDoy, y, DOY);
    EXPECT_EQ(fromDoy, T);
  }
}

TEST_F(Time2Test, MonthNames) {
  // Names match regardless of case on their first three letters. The two-letter "JA" is too short
  // and gives 0.
  EXPECT_EQ(Time2Month("feb"), 2);
  EXPECT_EQ(Time2Month("Dec"), 12);
  EXPECT_EQ(Time2Month("XYZ"), 0);
  EXPECT_EQ(Time2Month("JA"), 0);
  // Indexes outside 1 to 12 are clamped: 0 gives JAN and 13 gives DEC.
  EXPECT_EQ(Time2MonthStr(0), "JAN");
  EXPECT_EQ(Time2MonthStr(7), "JUL");
  EXPECT_EQ(Time2MonthStr(13), "DEC");
}

TEST_F(Time2Test, InvalidDatesEndTheRun) {
  struct Case {
    int year, month, day;
    const char* message;
  };
  const Case cases[] = {
      {2021, 13, 1, "Time2YMD: invalid month"},
      {2021, 0, 1, "Time2YMD: invalid month"},
      {2021, 4, 31, "Time2YMD: invalid day of month"},
      {2023, 2, 29, "Time2YMD: invalid day of month"},
      {2021, 1, 0, "Time2YMD: invalid day of month"},
      {1582, 10, 10, "Time2YMD: date in gap between calendars"},
      {1582, 10, 5, "Time2YMD: date in gap between calendars"},
  };
  for (const auto& c : cases) {
    Time2T T, DAY{c.day, 0};
    int y = c.year, m = c.month;
    // Invalid dates are reported on standard output and end the run by throwing RunEnd with status
    // 2.
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      Time2YMD(1, T, y, m, DAY);
    } catch (const RunEnd& end) {
      status = end.status();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 2) << c.message;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

TEST_F(Time2Test, Rounding) {
  const Time2T t = At(2026, 12, 12, 11, 24, 37, 600);
  Time2T r;
  // The step is given as hours, minutes, seconds and rest: 37.600 s rounds to 38 s.
  Time2Round({0, 0, 1, 0}, t, r);
  EXPECT_EQ(r, At(2026, 12, 12, 11, 24, 38));
  Time2Round({0, 10, 0, 0}, t, r);
  EXPECT_EQ(r, At(2026, 12, 12, 11, 20));
  Time2Round({24, 0, 0, 0}, t, r);  // one day: day of year 346.475 -> 346
  EXPECT_EQ(r, At(2026, 12, 12));
  // The days of year are rounded in steps of five: 346.475 / 5 = 69.3, which becomes 69, and 69 ×
  // 5 = 345, i.e. December 11.
  Time2Round({120, 0, 0, 0}, t, r);  // five days: 346.475 -> 345
  EXPECT_EQ(r, At(2026, 12, 11));
  Time2Round({0, 0, 1, 0}, At(2026, 12, 31, 23, 59, 59, 500), r);  // carries into the next year
  EXPECT_EQ(r, At(2027, 1, 1));
  Time2Round({0, 0, 0, 0}, t, r);  // no step: unchanged
  EXPECT_EQ(r, t);
}

}  // namespace
}  // namespace scintomo

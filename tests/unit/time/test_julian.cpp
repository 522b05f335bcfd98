// Julian, Julian8 and T_GST against day numbers computed independently
// (Python's datetime ordinals for Gregorian dates, the standard Julian-
// calendar algorithm before 1583, J2000.0 = JD 2451545.0).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/say.hpp"
#include "time/calendar.hpp"

namespace scintomo {
namespace {

// Each case pairs a year and a day of year with its Julian Day; day 1.0 is 0h on January 1 and the
// fraction is the time of day, so {2000, 1.5} is 12h, which is J2000.0.
struct DayCase {
  int year;
  double doy;
  double jd;
};

// JD at 0h UT of known dates.
const DayCase kKnownDays[] = {
    {2000, 1.0, 2451544.5},    {2000, 1.5, 2451545.0},   // J2000.0
    {1985, 1.0, 2446066.5},    {1900, 60.0, 2415079.5},  // 1900 March 1
    {2024, 366.0, 2460675.5},  {2100, 60.0, 2488128.5},  // 2100 March 1
    {1858, 321.0, 2400000.5},  {1970, 1.0, 2440587.5},   // MJD 0, Unix epoch
    {1583, 1.0, 2299238.5},    {1582, 1.0, 2298883.5},   // either side of the reform
    {1582, 277.0, 2299159.5},  {1582, 278.0, 2299160.5}, // 4 and 15 October 1582
    {1500, 61.0, 2268992.5},   {1000, 1.0, 2086307.5},   // Julian-calendar dates
    {1, 1.0, 1721423.5},       {-4712, 1.5, 0.0},        // JD 0
    {2026, 346.25, 2461386.75},                          // 2026 December 12, 6h
};

// IDs ending in 0 turn a date into a day number and IDs ending in 1 turn it back. The tens digit
// picks the scale: plain Julian Day, JD - 2400000.5, or JD - 2451544.5 (days from 2000 January 1
// 0h). Results are compared exactly.
TEST(Julian, KnownDayNumbersInEveryScale) {
  for (const auto& c : kKnownDays) {
    int iYr = c.year;
    double doy = c.doy, day = 0, yr = 0;
    Julian8(0, iYr, doy, day, yr);
    EXPECT_EQ(day, c.jd) << c.year << " " << c.doy;
    // The decimal year counts Julian years of 365.25 days from J2000.0. For example, JD 2451544.5
    // gives 2000 - 0.5/365.25 = 1999.998631.
    EXPECT_DOUBLE_EQ(yr, 2000.0 + (c.jd - 2451545.0) / 365.25);
    Julian8(10, iYr, doy, day, yr);
    EXPECT_EQ(day, c.jd - 2400000.5);
    Julian8(20, iYr, doy, day, yr);
    EXPECT_EQ(day, c.jd - 2451544.5);

    // For the inverse IDs the day number goes in through dn, and year and day come out; dn must
    // come back unchanged.
    for (int id : {1, 11, 21}) {
      const double scale_day = id == 1 ? c.jd : id == 11 ? c.jd - 2400000.5 : c.jd - 2451544.5;
      int y = 0;
      double d = 0, dn = scale_day, r = 0;
      Julian8(id, y, d, dn, r);
      EXPECT_EQ(y, c.year) << id << " " << scale_day;
      EXPECT_EQ(d, c.doy) << id << " " << scale_day;
      EXPECT_EQ(dn, scale_day);
    }
  }
}

// This is the float day-of-year variant. JD 2299160.5 must come out as 1582 day 278, which is 15
// October, the first Gregorian date.
TEST(Julian, SinglePrecisionDayOfYear) {
  int iYr = 2000;
  float doy = 1.0f;
  double day = 0, yr = 0;
  Julian(0, iYr, doy, day, yr);
  EXPECT_EQ(day, 2451544.5);
  EXPECT_NEAR(yr, 1999.99863, 5e-6);
  Julian(10, iYr, doy, day, yr);
  EXPECT_EQ(day, 51544.0);
  Julian(20, iYr, doy, day, yr);
  EXPECT_EQ(day, 0.0);

  iYr = 0;
  doy = 0;
  day = 2299160.5;
  Julian(1, iYr, doy, day, yr);
  EXPECT_EQ(iYr, 1582);
  EXPECT_EQ(doy, 278.0f);
}

// Each date goes forward, then back. The floor check means a fraction of 0.999 must stay in its
// own day and not roll into the next.
TEST(Julian, DayNumberToDateInvertsDateToDayNumber) {
  // Every day, at a few hours, from 1570 to 2130; then a wider stride.
  const double fractions[] = {0.0, 0.25, 0.5, 0.999};
  for (int year = 1570; year <= 2130; ++year) {
    for (int doy = 1; doy <= DaysInYear(year); ++doy) {
      for (double f : fractions) {
        int iYr = year;
        double Doy = doy + f, day = 0, yr = 0;
        Julian8(0, iYr, Doy, day, yr);
        int back_year = 0;
        double back_doy = 0;
        Julian8(1, back_year, back_doy, day, yr);
        ASSERT_EQ(back_year, year) << year << " " << Doy;
        ASSERT_NEAR(back_doy, Doy, 1e-9) << year << " " << Doy;
        ASSERT_EQ(std::floor(back_doy), doy);
      }
    }
  }
  // A stride of 7 years across both calendars checks the days either side of February 29 and the
  // last day of each year, on the MJD scale.
  for (int year = -4000; year <= 6000; year += 7) {
    for (int doy : {1, 59, 60, 200, DaysInYear(year)}) {
      int iYr = year, y = 0;
      double Doy = doy, day = 0, yr = 0, d = 0;
      Julian8(10, iYr, Doy, day, yr);
      Julian8(11, y, d, day, yr);
      ASSERT_EQ(y, year);
      ASSERT_EQ(d, Doy);
    }
  }
}

// Day 366 of the non-leap year 2023 is accepted and carried into 2024 day 1.
TEST(Julian, DayOfYearRunsOnIntoLaterYears) {
  int iYr = 2023;
  double doy = 366.0, day = 0, yr = 0;
  Julian8(0, iYr, doy, day, yr);
  int y = 0;
  double d = 0;
  Julian8(1, y, d, day, yr);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(d, 1.0);
}

// ID 2 takes a decimal year. 2000.0 is J2000.0, so it gives day 1.5. ID 12 gives the same instant
// on the MJD scale.
TEST(Julian, DecimalYear) {
  int iYr = 0;
  double doy = 0, day = 0, yr = 2000.0;
  Julian8(2, iYr, doy, day, yr);  // J2000.0
  EXPECT_EQ(day, 2451545.0);
  EXPECT_EQ(iYr, 2000);
  EXPECT_EQ(doy, 1.5);
  yr = 2010.5;
  Julian8(12, iYr, doy, day, yr);
  EXPECT_DOUBLE_EQ(day, 51544.5 + 10.5 * 365.25);
}

// Unknown IDs, and day numbers that are NaN or far out of range, print a message and throw RunEnd.
TEST(Julian, BadInputEndsTheRun) {
  for (int id : {3, 13, 30, -1}) {
    int iYr = 2000;
    double doy = 1, day = 0, yr = 0;
    testing::internal::CaptureStdout();
    EXPECT_THROW(Julian8(id, iYr, doy, day, yr), RunEnd);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Julian8: invalid ID"), std::string::npos);
  }
  for (double bad : {std::nan(""), 1e300, -8.988465674311579e307}) {
    int iYr = 0;
    float doy = 0;
    double day = bad, yr = 0;
    testing::internal::CaptureStdout();
    EXPECT_THROW(Julian(1, iYr, doy, day, yr), RunEnd);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("day number out of range"), std::string::npos);
  }
}

// The third argument is seconds of the day, so 43200 is 12h UT.
TEST(TGst, MeanSiderealTime) {
  // GMST at J2000.0 (2000 January 1 12h UT) is 280.46062 degrees; at 0h UT
  // on 2000 January 1 it is 6h 39m 52.3s = 99.968 degrees.
  EXPECT_NEAR(T_GST(2000, 1, 43200.0f), 280.4606f, 2e-3);
  EXPECT_NEAR(T_GST(2000, 1, 0.0f), 99.968f, 2e-3);
  // One solar day later the sidereal clock is 0.9856 degrees ahead.
  EXPECT_NEAR(T_GST(2000, 2, 0.0f) - T_GST(2000, 1, 0.0f), 0.98565f, 1e-3);
  // 1900 and 2100 lie just outside the accepted years 1901 to 2099.
  for (int bad : {1900, 2100}) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(T_GST(bad, 1, 0.0f), RunEnd);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("T_GST: Year must be in [1901,2099]"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace scintomo

// The time grid of a reconstruction phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "tomography/times.hpp"

namespace scintomo {
namespace {

// MkTimes limits the grid to NTmax - 1 = 54 maps. nJDCar is the length of the time table built for
// the suite.
constexpr int NTmax = 55, nLng = 109, nJDCar = 2000;
constexpr float XCRANGE = 3.0f;

class TimeGrid : public testing::Test {
 protected:
  // The table is filled once for the whole suite, and whatever MAP_TZERO prints is captured and
  // dropped.
  static void SetUpTestSuite() {
    table_.resize(nJDCar);
    testing::internal::CaptureStdout();
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, nJDCar, table_.data());
    testing::internal::GetCapturedStdout();
  }

  // Julian8 turns a year and a day of year into a day number, and only that number is returned.
  static double Mjd(int year, double doy) {
    double day = 0.0, yr = 0.0;
    Julian8(10, year, doy, day, yr);
    return day;
  }

  // Runs MkTimes and keeps its outputs; returns what it printed.
  std::string Run(bool bShort, double mjd, int nmidhr, float anday, int nTfix, int span,
                  int ntmax = NTmax) {
    // nT goes in as the span asked for, and MkTimes overwrites it with the count it settles on.
    nT = span;
    testing::internal::CaptureStdout();
    MkTimes(bShort, mjd, nmidhr, anday, ntmax, XCRANGE, nLng, nJDCar, table_.data(), nTfix, nT,
            iYrRef, nDaysYr, xcintd, xcint, xcbe.view(), T1, T2, iyr, doy);
    return testing::internal::GetCapturedStdout();
  }

  static std::vector<double> table_;
  int nT = 0, iYrRef = 0, nDaysYr = 0;
  double T1 = 0.0, T2 = 0.0;
  std::vector<double> xcintd = std::vector<double>(NTmax, -1.0);
  std::vector<float> xcint = std::vector<float>(NTmax, -1.0f), doy = std::vector<float>(NTmax);
  std::vector<std::int32_t> iyr = std::vector<std::int32_t>(NTmax);
  Grid<float, 2> xcbe{{2, NTmax}, -1.0f};
};
std::vector<double> TimeGrid::table_;

TEST_F(TimeGrid, OneRotationBeforeAndFiveDaysAfterTheReferenceDay) {
  Run(true, Mjd(2003, 100.3), 0, 1.0f, 0, 44);
  EXPECT_EQ(nT, 34);  // min(44, 27 + 1 + 5) = 33, made even
  EXPECT_EQ(iYrRef, 2003);
  EXPECT_EQ(nDaysYr, 365);
  // Day 100.3 with start hour 0 gives a reference time of 100.5. T1 lies one rotation (27 days)
  // before it and T2 lies 33 days after T1.
  EXPECT_DOUBLE_EQ(T1, 100.5 - 27.0);
  EXPECT_DOUBLE_EQ(T2, T1 + 33.0);
  for (int n = 1; n <= nT + 1; ++n) {
    EXPECT_DOUBLE_EQ(xcintd[n - 1], T1 + (n - 1));
    // Each doy is the start of its bin, half a day before the grid time.
    EXPECT_FLOAT_EQ(doy[n - 1], static_cast<float>(T1 - 0.5 + (n - 1)));
    EXPECT_EQ(iyr[n - 1], 2003);
    EXPECT_FLOAT_EQ(xcint[n - 1], XMAP_SC_POS8(Earth8, 2003, doy[n - 1], nJDCar, table_.data()));
  }
  EXPECT_EQ(xcint[nT + 1], 0.0f);  // cleared beyond the grid
  // Every map: three rotations centred on the Earth at the reference day,
  // aligned with the 36 longitude steps per rotation.
  const float xcRef = XMAP_SC_POS8(Earth8, 2003, 100.5, nJDCar, table_.data());
  for (int n = 1; n <= nT; ++n) {
    EXPECT_FLOAT_EQ(xcbe(2, n) - xcbe(1, n), 3.0f);
    const float mid = 0.5f * (xcbe(1, n) + xcbe(2, n));
    EXPECT_NEAR(mid, xcRef, 0.5f / 36.0f + 1e-5f);
    EXPECT_NEAR(mid * 36.0f, std::round(mid * 36.0f), 2e-3f);
  }
  EXPECT_EQ(xcbe(1, nT + 1), 0.0f);
}

// A start hour of -9 moves the reference time to 100 - 9/24 + 0.5 = 100.125, and T1 follows 27
// days earlier.
TEST_F(TimeGrid, BinStartHourShiftsTheGrid) {
  Run(true, Mjd(2003, 100.3), -9, 1.0f, 0, 44);
  EXPECT_DOUBLE_EQ(T1, 100.0 - 9.0 / 24.0 + 0.5 - 27.0);
}

TEST_F(TimeGrid, FixedCountAndEvenCounts) {
  Run(true, Mjd(2003, 100.3), 0, 1.0f, 30, 44);
  EXPECT_EQ(nT, 30);  // 30 - 1, made even
  // When the first argument is false, the requested span of 20 is kept as it is.
  Run(false, Mjd(2003, 100.3), 0, 1.0f, 0, 20);
  EXPECT_EQ(nT, 20);
}

// Going back 27 days from day 10.5 of 2005 crosses the start of the year. Days are therefore
// counted in 2004, a 366-day year, giving T1 = 349.5.
TEST_F(TimeGrid, EarlyJanuaryStartsInThePreviousYear) {
  Run(true, Mjd(2005, 10.2), 0, 1.0f, 0, 44);
  EXPECT_EQ(iYrRef, 2004);
  EXPECT_EQ(nDaysYr, 366);
  EXPECT_DOUBLE_EQ(T1, 10.5 - 27.0 + 366.0);
  EXPECT_GT(T2, 366.0);
  // Bins that begin after the end of 2004 are counted in 2005.
  for (int n = 1; n <= nT + 1; ++n) {
    const double b = T1 - 0.5 + (n - 1);
    EXPECT_EQ(iyr[n - 1], b > 366.0 ? 2005 : 2004) << n;
    EXPECT_FLOAT_EQ(doy[n - 1], static_cast<float>(b > 366.0 ? b - 366.0 : b));
  }
}

TEST_F(TimeGrid, ExcessiveCountIsReportedAndLimited) {
  // Half-day bins over the requested span run past the limit. The message names the count asked
  // for, and the grid is cut to 54 bins, so T2 - T1 = 53 * 0.5.
  const std::string out = Run(false, Mjd(2003, 100.3), 0, 0.5f, 0, 120);
  EXPECT_EQ(nT, 54);
  EXPECT_NE(out.find("Errror! nT ="), std::string::npos);
  EXPECT_NE(out.find("96"), std::string::npos);
  EXPECT_NE(out.find("is greater than NTmax-1 ="), std::string::npos);
  EXPECT_DOUBLE_EQ(T2 - T1, 53 * 0.5);
}

}  // namespace
}  // namespace scintomo

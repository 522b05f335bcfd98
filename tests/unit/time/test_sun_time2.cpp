// The Sun and the Earth's Carrington longitude at a two-integer time.
#include <gtest/gtest.h>

#include <cmath>

#include "ephem_test_util.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

using ephem_test::AngleDiff;

// Builds a time from a year, a day of year and a fraction of a day. The fraction is scaled by
// Time2Units() and rounded, so with 86400000 units a day, 0.375 gives 32400000, which is 09:00.
Time2T TimeOf(int iYr, int day, double fraction) {
  Time2T T{}, DOY{day, static_cast<std::int32_t>(std::lround(fraction * Time2Units()))};
  // Direction 1 fills T from the year and the day-of-year pair. Direction 0, as the other tests
  // use it, splits T back into them.
  Time2YDoy(1, T, iYr, DOY);
  return T;
}

TEST(HLngEarth, AgreesWithDayOfYearRoutines) {
  // The origin and units are shared state. Resetting them makes TimeOf and the real-valued
  // day-of-year routines describe the same instant whatever earlier tests left behind.
  Time2ResetOrigin();
  for (int year : {1986, 1999, 2003, 2021, 2029}) {
    for (int day : {1, 77, 200, 365}) {
      const Time2T T = TimeOf(year, day, 0.375);
      // This is the same instant as T, written as a real day of year: day plus fraction.
      const double Doy = day + 0.375;
      EXPECT_NEAR(AngleDiff(HLngEarth(T), Earth8(year, Doy)), 0.0, 1e-4) << year << " " << day;

      double l1 = 0, b1 = 0, r1 = 0, l2 = 0, b2 = 0, r2 = 0;
      Time2SunNewcomb(1, T, l1, b1, r1);
      SunNewcomb8(1, year, Doy, l2, b2, r2);
      EXPECT_NEAR(l1, l2, 1e-8);
      EXPECT_NEAR(b1, b2, 1e-8);
      EXPECT_NEAR(r1, r2, 1e-12);
    }
  }
}

TEST(HLngEarth, IndependentOfTheTimeOrigin) {
  Time2ResetOrigin();
  const Time2T T = TimeOf(2012, 45, 0.8);
  const double L = HLngEarth(T);
  // The same instant relative to the MJD origin in seconds.
  Time2Origin O{};
  Time2GetOriginMJD(O);
  Time2T Tmjd{};
  // Tmjd is T relative to the MJD origin, still in the default units.
  Time2StandardOrigin(O, 0, T, Tmjd);
  Time2PutOrigin(O);
  Time2ChangeUnits(86400);
  Time2T Ts{};
  // After the origin and units switch, the within-day part is rescaled from 86400000 to 86400
  // units. Day 45.8 puts 69120000 ms into the day, which becomes exactly 69120 s.
  Time2ConvertUnits(86400000, 86400, Tmjd, Ts);
  EXPECT_NEAR(AngleDiff(HLngEarth(Ts), L), 0.0, 1e-6);
  // Restores the default state so that later tests see the usual origin and units.
  Time2ResetOrigin();
}

TEST(Time2EclipticHeliographic, RoundTrip) {
  Time2ResetOrigin();
  const Time2T T = TimeOf(2005, 300, 0.1);
  for (double lat : {-80.0, -3.0, 0.0, 45.0}) {
    double lng = 123.0, b = lat;
    Time2EclipticHeliographic(0, T, lng, b);
    // Direction 0 followed by direction 1 must give back the starting longitude and latitude.
    Time2EclipticHeliographic(1, T, lng, b);
    EXPECT_NEAR(AngleDiff(lng, 123.0), 0.0, 1e-9);
    EXPECT_NEAR(b, lat, 1e-9);
  }
}

}  // namespace
}  // namespace scintomo

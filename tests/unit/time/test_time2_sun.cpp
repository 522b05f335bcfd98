// The Sun and Carrington rotations at a two-integer time. Independent checks:
// the sub-Earth point of Meeus, Astronomical Algorithms, example 29.a
// (1992 October 13.0), recomputed with his closed formulas, and the
// Carrington rotation starts of Meeus' formula (chapter 29, in TT), which the
// iteration on Earth's longitude reproduces to about 0.001 day.
#include <gtest/gtest.h>

#include <cmath>

#include "report/say.hpp"
#include "time/sun_newcomb.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

constexpr std::int32_t kMs = 86400000;

class Time2SunTest : public testing::Test {
 protected:
  void SetUp() override { Time2ResetOrigin(); }
  void TearDown() override { Time2ResetOrigin(); }

  static Time2T FromJD(double jd) {
    Time2T t{};
    double days = jd - 2451544.5;  // days since 2000 January 1 0h
    Time2Day8(1, t, days);
    Time2Standardize(t, t);
    Time2TwoThousand(1, t, t);
    return t;
  }
  static double ToJD(const Time2T& T) {
    Time2T jd;
    Time2JD(0, T, jd);
    return jd[0] + static_cast<double>(jd[1]) / Time2Units();
  }
};

TEST_F(Time2SunTest, SunNewcombAtATimeMatchesTheDayOfYearForm) {
  for (double jd : {2415020.0, 2446066.5, 2451545.0, 2460675.3, 2488128.5}) {
    const Time2T T = FromJD(jd);
    int iYr = 0;
    Time2T DOY;
    Time2T t = T;
    Time2YDoy(0, t, iYr, DOY);
    for (int id : {0, 1}) {
      double lng = 0, lat = 0, r = 0, lng8 = 0, lat8 = 0, r8 = 0;
      Time2SunNewcomb(id, T, lng, lat, r);
      SunNewcomb8(id, iYr, DOY[0] + DOY[1] / double(kMs), lng8, lat8, r8);
      EXPECT_NEAR(lng, lng8, 1e-8) << jd;
      EXPECT_NEAR(lat, lat8, 1e-6) << jd;
      EXPECT_NEAR(r, r8, 1e-12) << jd;
    }
  }
  // 1992 October 13.0 (Meeus example 25.b from VSOP87): geometric longitude
  // 199.90737 (mean equinox of date), distance 0.99760775 AU.
  double lng = 0, lat = 0, r = 0;
  Time2SunNewcomb(1, FromJD(2448908.5), lng, lat, r);
  EXPECT_NEAR(lng, 199.90737, 0.002);
  EXPECT_NEAR(r, 0.99760775, 5e-6);
}

TEST_F(Time2SunTest, SubEarthPointOfMeeusExample) {
  // Sub-Earth point of 1992 October 13.0 for a Sun at longitude 199.90988:
  // B0 = 5.98767, L0 = 238.64888 by Meeus' formulas (book: 5.99, 238.63).
  const Time2T T = FromJD(2448908.5);
  double lng = 199.90988 + 180.0, lat = 0.0;
  Time2EclipticHeliographic(0, T, lng, lat);
  EXPECT_NEAR(lat, 5.98767, 1e-4);
  EXPECT_NEAR(lng, 238.64888, 1e-4);
}

TEST_F(Time2SunTest, RotationStartsAgreeWithMeeus) {
  for (int rotation : {1750, 1800, 1900, 2000, 2100, 2200}) {
    const double M = (281.96 + 26.882476 * rotation) * M_PI / 180.0;
    const double meeus = 2398140.2270 + 27.2752316 * rotation + 0.1454 * std::sin(M) -
                         0.0085 * std::sin(2 * M) - 0.0141 * std::cos(2 * M);
    Time2T T{};
    int iCar = rotation;
    double fCar = 0.0;
    Time2Carrington(1, T, iCar, fCar);
    EXPECT_NEAR(ToJD(T), meeus, 0.003) << rotation;
  }
}

TEST_F(Time2SunTest, CarringtonRoundTripWithinOneUnit) {
  for (double jd = 2440000.123; jd < 2470000.0; jd += 997.37) {
    Time2T T = FromJD(jd);
    int iCar = 0;
    double fCar = 0;
    Time2Carrington(0, T, iCar, fCar);
    EXPECT_GT(fCar, 0.0);
    EXPECT_LE(fCar, 1.0);
    Time2T back{};
    Time2Carrington(1, back, iCar, fCar);
    Time2T diff;
    Time2Delta(back, T, diff);
    std::int64_t units = 0;
    Time2To1(diff, units);
    EXPECT_LE(std::abs(units), 1) << jd << " " << iCar << " " << fCar;
  }
}

TEST_F(Time2SunTest, CarringtonKeepsTheCallersOriginAndUnits) {
  Time2Origin mjd;
  Time2GetOriginMJD(mjd);
  Time2PutOrigin(mjd);
  Time2ChangeUnits(86400);  // MJD days and seconds
  const Time2T T{60000, 43210};
  int iCar = 0;
  double fCar = 0;
  Time2T t = T;
  Time2Carrington(0, t, iCar, fCar);
  Time2Origin O;
  Time2GetOrigin(O);
  EXPECT_EQ(O, (Time2Origin{-51544, 0, 86400}));
  EXPECT_EQ(t, T);
  Time2T back{};
  Time2Carrington(1, back, iCar, fCar);
  EXPECT_EQ(back, T);
  Time2GetOrigin(O);
  EXPECT_EQ(O, (Time2Origin{-51544, 0, 86400}));
}

}  // namespace
}  // namespace scintomo

// Newcomb's Sun, the Earth's longitude and the coordinate rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ephem_test_util.hpp"
#include "time/calendar.hpp"
#include "time/earth.hpp"
#include "time/ecliptic.hpp"
#include "time/rotate.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {
namespace {

using ephem_test::AngleDiff;
using ephem_test::Capture;

constexpr double kRad = std::numbers::pi / 180.0;

TEST(SunNewcomb, PositionAtStartOf2000) {
  double lng = 0.0, lat = 0.0, R = 0.0;
  SunNewcomb(1, 2000, 1.0f, lng, lat, R);
  // Geometric longitude 279.87 deg and distance 0.98333 AU (Astronomical
  // Almanac, 2000 January 1 0h, less the 20.5" of aberration).
  EXPECT_NEAR(lng, 279.8677, 0.0015);
  EXPECT_NEAR(R, 0.98333, 0.00002);
  EXPECT_LT(std::fabs(lat), 1.0);  // arcsec

  double lng8 = 0.0, lat8 = 0.0, R8 = 0.0;
  SunNewcomb8(1, 2000, 1.0, lng8, lat8, R8);
  EXPECT_DOUBLE_EQ(lng8, lng);
  EXPECT_DOUBLE_EQ(R8, R);
}

// Geometric geocentric Sun, mean ecliptic and equinox of date, from a modern
// ephemeris (ERFA's Earth ephemeris with the IAU 2006 ecliptic, via astropy),
// at the given UT. Newcomb's theory is evaluated with UT in place of
// ephemeris time, which puts it about 3" behind.
struct SunReference {
  int iYr;
  double Doy;
  double lng;  // deg
  double lat;  // arcsec
  double R;    // AU
};
constexpr SunReference kSunReferences[] = {
    {1985, 40.25, 320.445221, 0.123, 0.98663967}, {1992, 200.5, 116.097714, 0.810, 1.01622597},
    {2000, 1.0, 279.868876, 0.829, 0.98333190},   {2008, 123.75, 42.698183, 0.350, 1.00809348},
    {2017, 300.0, 213.770448, 0.559, 0.99388266}, {2029, 77.125, 357.803444, 0.596, 0.99530398}};

TEST(SunNewcomb, PerturbedPositionAgreesWithModernEphemeris) {
  for (const SunReference& ref : kSunReferences) {
    double lng = 0.0, lat = 0.0, R = 0.0;
    SunNewcomb8(1, ref.iYr, ref.Doy, lng, lat, R);
    EXPECT_NEAR(AngleDiff(lng, ref.lng) * 3600.0, -3.0, 2.0) << ref.iYr;
    EXPECT_NEAR(lat, ref.lat, 0.4) << ref.iYr;
    EXPECT_NEAR(R, ref.R, 3.0e-6) << ref.iYr;

    // Without perturbations: latitude exactly 0, errors up to ~20" and 1e-4 AU.
    double lng0 = 0.0, lat0 = 1.0, R0 = 0.0;
    SunNewcomb8(0, ref.iYr, ref.Doy, lng0, lat0, R0);
    EXPECT_EQ(lat0, 0.0);
    EXPECT_NEAR(AngleDiff(lng0, ref.lng) * 3600.0, 0.0, 25.0) << ref.iYr;
    EXPECT_NEAR(R0, ref.R, 1.0e-4) << ref.iYr;
  }
}

TEST(SunNewcomb, LongitudeInRangeAndSmallLatitude) {
  for (int year = 1985; year <= 2030; year += 3) {
    for (double doy = 1.0; doy < 366.0; doy += 29.7) {
      double lng = 0.0, lat = 0.0, R = 0.0;
      SunNewcomb8(1, year, doy, lng, lat, R);
      EXPECT_LT(std::fabs(lat), 1.3);  // arcsec
      EXPECT_GE(lng, 0.0);
      EXPECT_LT(lng, 360.0);
    }
  }
}

TEST(Earth, EclipticAndCarringtonLongitude) {
  double lng = 0.0, lat = 0.0, R = 0.0;
  SunNewcomb(0, 2000, 1.0f, lng, lat, R);
  EXPECT_NEAR(Earth(-2000, 1.0f), std::fmod(lng + 180.0, 360.0), 1.0e-4);
  EXPECT_NEAR(Earth(-2000, 1.0f), 99.87, 0.01);
  // The Carrington longitude: the ecliptic direction rotated to the Sun.
  float L = Earth(-2000, 1.0f), B = 0.0f;
  ECLIPTIC_HELIOGRAPHIC(0, 2000, 1.0f, L, B);
  EXPECT_FLOAT_EQ(Earth(2000, 1.0f), L);
  EXPECT_NEAR(Earth8(2000, 1.0), Earth(2000, 1.0f), 1.0e-4);
  EXPECT_NEAR(Earth8(-2000, 1.0), Earth(-2000, 1.0f), 1.0e-4);
}

// Carrington longitude of the sub-Earth point worked out independently: the
// Sun's longitude from the Astronomical Almanac's low-precision formula
// (0.01 deg over 1950-2050; apparent, so the 20.5" aberration is added back
// to get the geometric direction), the node of the solar equator
// 73.6667 deg + 0.013958 deg/yr since 1850, its inclination 7.25 deg, and the
// prime meridian turning at 360/25.38 deg/day from JD 2398220.0, through the
// ascending node at that instant.
double CarringtonLongitudeOfEarth(double JD) {
  const double n = JD - 2451545.0;
  const double L = 280.460 + 0.9856474 * n;
  const double g = (357.528 + 0.9856003 * n) * kRad;
  const double sunLng = L + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g) + 20.5 / 3600.0;
  const double earthLng = sunLng + 180.0;
  const double node = 73.6667 + 0.013958 * (JD - 2396758.0) / 365.25;
  const double incl = 7.25 * kRad;
  // Longitude along the solar equator, counted from the ascending node.
  const double u = (earthLng - node) * kRad;
  const double alongEquator = std::atan2(std::sin(u) * std::cos(incl), std::cos(u)) / kRad;
  const double theta = (JD - 2398220.0) * 360.0 / 25.38;
  double lng = std::fmod(alongEquator - theta, 360.0);
  return lng < 0.0 ? lng + 360.0 : lng;
}

TEST(Earth, CarringtonLongitudeAgreesWithIndependentFormula) {
  double worst = 0.0;
  for (int year = 1985; year <= 2030; ++year) {
    for (double doy = 1.0; doy < 365.0; doy += 17.3) {
      int iYr = year;
      double JD = 0.0, Yr = 0.0;
      double d = doy;
      Julian8(0, iYr, d, JD, Yr);
      const double diff = AngleDiff(Earth8(year, doy), CarringtonLongitudeOfEarth(JD));
      worst = std::max(worst, std::fabs(diff));
    }
  }
  EXPECT_LT(worst, 0.02) << "worst difference (deg)";
}

TEST(Rotate, PoleAndInvalidLatitude) {
  // The new pole (longitude 90, polar distance 30 of the old system).
  float lng = 90.0f, lat = 60.0f;
  Rotate(90.0f, 30.0f, 0.0f, lng, lat);
  EXPECT_FLOAT_EQ(lat, 90.0f);
  EXPECT_GE(lng, 0.0f);
  EXPECT_LT(lng, 360.0f);

  // Beta 0: the old pole stays the pole; the pole branch keeps the longitude
  // difference, so the longitude comes out as Lng - Alpha - Gamma.
  double l8 = 40.0, b8 = 90.0;
  Rotated(10.0, 0.0, 5.0, l8, b8);
  EXPECT_DOUBLE_EQ(b8, 90.0);
  EXPECT_NEAR(l8, 25.0, 1e-9);

  for (double bad : {90.001, -91.0}) {
    const auto outcome = Capture([&] {
      double l = 0.0, b = bad;
      Rotated(0.0, 10.0, 0.0, l, b);
    });
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output, "%rotated-E-invalid, latitude\n");
  }
  const auto single = Capture([] {
    float l = 0.0f, b = 95.0f;
    Rotate(0.0f, 10.0f, 0.0f, l, b);
  });
  EXPECT_EQ(single.output, "%rotate-E-invalid, latitude\n");
}

TEST(Rotate, PreservesAnglesBetweenDirections) {
  // A rotation keeps the great-circle distance between two directions.
  auto distance = [](double l1, double b1, double l2, double b2) {
    return std::acos(std::sin(b1 * kRad) * std::sin(b2 * kRad) +
                     std::cos(b1 * kRad) * std::cos(b2 * kRad) * std::cos((l1 - l2) * kRad));
  };
  double l1 = 12.0, b1 = 34.0, l2 = 250.0, b2 = -61.0;
  const double before = distance(l1, b1, l2, b2);
  Rotated(33.0, 47.0, 101.0, l1, b1);
  Rotated(33.0, 47.0, 101.0, l2, b2);
  EXPECT_NEAR(distance(l1, b1, l2, b2), before, 1e-12);
}

TEST(EclipticEquator, KnownDirectionsAndAnyOtherIDIsEclipticToEquatorial) {
  // The summer solstice point (ecliptic 90, 0) has declination +epsilon.
  for (int ID : {0, 2, -1}) {
    float lng = 90.0f, lat = 0.0f;
    ECLIPTIC_EQUATOR(ID, 2000, 1.5f, lng, lat);
    EXPECT_NEAR(lng, 90.0f, 1e-4);
    EXPECT_NEAR(lat, 23.439291f, 1e-4);
  }
  // Round trip through ID 1 (equatorial -> ecliptic).
  float lng = 123.4f, lat = -45.6f;
  ECLIPTIC_EQUATOR8(0, 2020, 100.25, lng, lat);
  ECLIPTIC_EQUATOR8(1, 2020, 100.25, lng, lat);
  EXPECT_NEAR(lng, 123.4f, 2e-4);
  EXPECT_NEAR(lat, -45.6f, 2e-4);
  // The north ecliptic pole lies at right ascension 270, declination 90 - eps.
  float pl = 0.0f, pb = 90.0f;
  ECLIPTIC_EQUATOR(0, 2000, 1.5f, pl, pb);
  EXPECT_NEAR(pl, 270.0f, 1e-3);
  EXPECT_NEAR(pb, 90.0f - 23.439291f, 1e-4);
}

TEST(EclipticHeliographic, RoundTripsAndInvalidID) {
  const float directions[][2] = {{0.0f, 0.0f}, {75.0f, 7.0f}, {200.5f, -33.3f}, {359.9f, 80.0f}};
  for (const auto& dir : directions) {
    for (double doy : {1.0, 77.7, 300.25}) {
      float lng = dir[0], lat = dir[1];
      ECLIPTIC_HELIOGRAPHIC(0, 2007, static_cast<float>(doy), lng, lat);
      ECLIPTIC_HELIOGRAPHIC(1, 2007, static_cast<float>(doy), lng, lat);
      EXPECT_NEAR(AngleDiff(lng, dir[0]), 0.0, 2e-4);
      EXPECT_NEAR(lat, dir[1], 2e-4);

      float l8 = dir[0], b8 = dir[1];
      ECLIPTIC_HELIOGRAPHIC8(0, 2007, doy, l8, b8);
      ECLIPTIC_HELIOGRAPHIC8(1, 2007, doy, l8, b8);
      EXPECT_NEAR(AngleDiff(l8, dir[0]), 0.0, 2e-4);
      EXPECT_NEAR(b8, dir[1], 2e-4);
    }
  }
  // The solar equator is tilted by 7.25 deg to the ecliptic: the ecliptic
  // point 90 deg past the node has heliographic latitude -7.25 deg, and the
  // Earth's heliographic latitude stays within +-7.25 deg.
  float lng = 90.0f, lat = 0.0f;
  const float node = 73.666667f + 0.5025f / 36.0f * (2007.0f - 1850.0f);
  lng = node + 90.0f;
  ECLIPTIC_HELIOGRAPHIC(0, 2007, 1.0f, lng, lat);
  EXPECT_NEAR(lat, -7.25f, 1e-3);

  for (int ID : {2, -1}) {
    const auto outcome = Capture([&] {
      float l = 0.0f, b = 0.0f;
      ECLIPTIC_HELIOGRAPHIC(ID, 2007, 1.0f, l, b);
    });
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("ECLIPTIC_HELIOGRAPHIC: invalid ID"), std::string::npos);
    const auto outcome8 = Capture([&] {
      float l = 0.0f, b = 0.0f;
      ECLIPTIC_HELIOGRAPHIC8(ID, 2007, 1.0, l, b);
    });
    EXPECT_EQ(outcome8.status, 2);
  }
}

}  // namespace
}  // namespace scintomo

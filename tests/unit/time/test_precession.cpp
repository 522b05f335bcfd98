// Precession of ecliptic coordinates from J2000.0 to the date.
#include <gtest/gtest.h>

#include "ephem_test_util.hpp"
#include "time/precession.hpp"

namespace scintomo {
namespace {

using ephem_test::AngleDiff;

struct PrecessionCase {
  double T;             // Julian centuries after J2000.0
  double lng, lat;      // J2000.0 ecliptic (deg)
  double lngOfDate, latOfDate;
  double tolerance;     // deg
  const char* source;
};

TEST(EclipticJ2000ToDate, KnownPrecessedPositions) {
  const PrecessionCase cases[] = {
      // Textbook example (Meeus, Astronomical Algorithms, example 21.c): Venus
      // at J2000.0 brought back to -214 June 30 0h TD, given to 0.001 deg.
      {(1643074.5 - 2451545.0) / 36525.0, 149.48194, 1.76549, 118.704, 1.615, 1e-3, "textbook"},
      // Independent precession model (IAU 2006 ecliptic, ERFA): agrees with
      // the IAU 1976 angles to 0.1 arcsec over these dates.
      {-0.15, 10.0, 5.0, 9.790639, 4.999490, 5e-5, "IAU 2006"},
      {0.31, 200.0, -7.0, 200.432615, -7.001723, 5e-5, "IAU 2006"},
      {0.31, 300.0, 3.4, 300.432926, 3.396694, 5e-5, "IAU 2006"},
      // 90 deg before and after the node: the latitude changes by +-eta.
      {0.3, 84.876, 0.0, 85.295094, 0.003916, 5e-5, "IAU 2006"},
      {0.3, 264.876, 0.0, 265.295094, -0.003916, 5e-5, "IAU 2006"},
      {-0.15, 0.0, 89.9, 0.906106, 89.899807, 5e-4, "IAU 2006"},
      // At J2000.0 itself nothing moves.
      {0.0, 123.4, -45.6, 123.4, -45.6, 1e-9, "identity"},
  };
  for (const PrecessionCase& c : cases) {
    double lng = c.lng, lat = c.lat;
    EclipticJ2000ToDate(c.T, lng, lat);
    EXPECT_NEAR(AngleDiff(lng, c.lngOfDate), 0.0, c.tolerance) << c.source << " T=" << c.T;
    EXPECT_NEAR(lat, c.latOfDate, c.tolerance) << c.source << " T=" << c.T;
    EXPECT_GE(lng, 0.0);
    EXPECT_LT(lng, 360.0);
  }
}

}  // namespace
}  // namespace scintomo

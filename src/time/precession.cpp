// Ecliptic precession from J2000.0 to the date, as one Euler rotation.
#include "time/precession.hpp"

#include "time/rotate.hpp"

namespace scintomo {

void EclipticJ2000ToDate(double T, double& Lng, double& Lat) {
  // Inclination of the ecliptic of date on that of J2000.0, longitude of its
  // ascending node and the general precession in longitude (arcsec, except
  // the node's constant term in deg).
  const double eta = ((0.000060 * T - 0.03302) * T + 47.0029) * T / 3600.0;
  const double Pi = 174.876384 + (0.03536 * T - 869.8089) * T / 3600.0;
  const double p = ((-0.000006 * T + 1.11113) * T + 5029.0966) * T / 3600.0;

  // The pole of the ecliptic of date lies 90 deg behind the node, eta from
  // the J2000.0 pole. In the rotated system the node sits at longitude 90;
  // in the ecliptic of date it sits at Pi + p.
  Rotated(Pi - 90.0, eta, 90.0 - Pi - p, Lng, Lat);
}

}  // namespace scintomo

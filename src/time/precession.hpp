// Precession of ecliptic coordinates from the ecliptic and mean equinox of
// J2000.0 to the ecliptic and mean equinox of date.
#pragma once

namespace scintomo {

// Turns the direction (Lng, Lat) (deg, in/out), referred to the ecliptic and
// mean equinox of J2000.0, into one referred to the ecliptic and mean equinox
// of the date T Julian centuries after J2000.0 (JD 2451545.0). The angles are
// the IAU 1976 ecliptic precession angles (Lieske 1977) from the fixed epoch
// J2000.0: the ecliptic of date is inclined by eta to that of J2000.0, its
// ascending node lies at longitude Pi of the J2000.0 equinox, and the equinox
// has moved along it by the general precession p. Longitudes grow by about
// 1.397 deg per century, latitudes change by up to 0.013 deg per century.
// Longitude returned in [0, 360).
void EclipticJ2000ToDate(double T, double& Lng, double& Lat);

}  // namespace scintomo

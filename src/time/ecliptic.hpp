// Rotations between ecliptic, equatorial and heliographic coordinates.
//
// Directions are (longitude, latitude) in degrees, single precision, rotated
// in place. The time (year iYr, fractional day of year Doy, single precision
// or, in the routines ending in 8, double) fixes the obliquity of the
// ecliptic, the node of the solar equator and the Sun's rotation angle.
#pragma once

namespace scintomo {

// ID 1: equatorial (right ascension, declination) -> ecliptic; any other ID:
// ecliptic -> equatorial. Obliquity of the ecliptic
// eps = 23.439291 - 0.00013004*(Yr - 2000), Yr the decimal year.
void ECLIPTIC_EQUATOR(int ID, int iYr, float Doy, float& Lng, float& Lat);
void ECLIPTIC_EQUATOR8(int ID, int iYr, double Doy, float& Lng, float& Lat);

// ID 0: ecliptic -> heliographic (Carrington longitude, heliographic
// latitude); ID 1: heliographic -> ecliptic. The solar equator is inclined by
// 7.25 deg; its ascending node lies at 73.666667 deg + 0.5025/36 deg per year
// since 1850; the prime meridian turns with the 25.38-day sidereal Carrington
// period from JD 2398220.0. Any other ID ends the run with
// "ECLIPTIC_HELIOGRAPHIC: invalid ID".
void ECLIPTIC_HELIOGRAPHIC(int ID, int iYr, float Doy, float& Lng, float& Lat);
void ECLIPTIC_HELIOGRAPHIC8(int ID, int iYr, double Doy, float& Lng, float& Lat);

}  // namespace scintomo

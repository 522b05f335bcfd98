// Heliocentric longitude of the Earth from the geocentric position of the Sun.
#include "time/earth.hpp"

#include <cmath>
#include <cstdlib>

#include "time/ecliptic.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {

// Adds 180 deg to the Sun's geocentric longitude to get the Earth's heliocentric ecliptic
// longitude. A negative iYr returns that value; otherwise it is rotated in place to Carrington
// longitude, starting from latitude 0 because the Sun's latitude is dropped.
float Earth(int iYr, float Doy) {
  const int year = std::abs(iYr);
  double sunLng = 0.0, sunLat = 0.0, R = 0.0;
  SunNewcomb(0, year, Doy, sunLng, sunLat, R);
  float L = static_cast<float>(std::fmod(sunLng + 180.0, 360.0));
  if (iYr < 0) return L;
  float lat = 0.0f;
  ECLIPTIC_HELIOGRAPHIC(0, year, Doy, L, lat);
  return L;
}

// Same steps as Earth, with a double-precision Doy passed to the 8 routines.
float Earth8(int iYr, double Doy) {
  const int year = std::abs(iYr);
  double sunLng = 0.0, sunLat = 0.0, R = 0.0;
  SunNewcomb8(0, year, Doy, sunLng, sunLat, R);
  float L = static_cast<float>(std::fmod(sunLng + 180.0, 360.0));
  if (iYr < 0) return L;
  float lat = 0.0f;
  ECLIPTIC_HELIOGRAPHIC8(0, year, Doy, L, lat);
  return L;
}

}  // namespace scintomo

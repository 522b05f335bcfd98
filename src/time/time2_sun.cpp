// The Sun's position and the ecliptic <-> heliographic rotation at a
// two-integer time, and the Earth's Carrington longitude built on them.
#include <cmath>

#include "time/earth.hpp"
#include "time/rotate.hpp"
#include "time/sun_newcomb.hpp"
#include "time/time2.hpp"

namespace scintomo {

void Time2SunNewcomb(int ID, const Time2T& T, double& Lng, double& Lat, double& R) {
  // Julian centuries since 1900 January 0.5 from the years since J2000.0.
  Time2T t = T;
  double E = 0.0;
  Time2JEpoch(2, t, E);
  SunNewcombT(ID, (E + 100.0) / 100.0, Lng, Lat, R);
}

void Time2EclipticHeliographic(int ID, const Time2T& T, double& Lng, double& Lat) {
  // Node of the solar equator on the ecliptic, minus 90 deg, at the decimal
  // year counted from the calendar year and day of year.
  Time2T t = T;
  int iYr = 0;
  Time2T DOY{};
  Time2YDoy(0, t, iYr, DOY);
  const double year = iYr + (DOY[0] - 1 + static_cast<double>(DOY[1]) / Time2Units()) / 365.25;
  const double A = -16.333333 + 0.5025 / 36.0 * (year - 1850.0);

  // Prime meridian angle: 25.38-day sidereal rotation from JD 2398220.0.
  Time2T jd{};
  double JD = 0.0;
  Time2JD(0, T, jd);
  Time2Day8(0, jd, JD);
  const double x = (JD - 2398220.0) / 25.38;
  const double f = (x - std::trunc(x)) + 0.25;
  const double W = 360.0 * (f - std::trunc(f));

  if (ID == 0)
    Rotated(A, 7.25, W, Lng, Lat);
  else
    Rotated(-W, -7.25, -A, Lng, Lat);
}

double HLngEarth(const Time2T& T) {
  double sunLng = 0.0, sunLat = 0.0, R = 0.0;
  Time2SunNewcomb(0, T, sunLng, sunLat, R);
  double L = std::fmod(sunLng + 180.0, 360.0);
  double lat = 0.0;
  Time2EclipticHeliographic(0, T, L, lat);
  return L;
}

}  // namespace scintomo

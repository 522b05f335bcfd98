// Ecliptic <-> equatorial and ecliptic <-> heliographic (Carrington) rotations.
#include "time/ecliptic.hpp"

#include <cmath>

#include "report/say.hpp"
#include "time/calendar.hpp"
#include "time/rotate.hpp"

namespace scintomo {
namespace {

// Obliquity of the ecliptic (deg) at decimal year Yr, negated for the
// equatorial -> ecliptic direction (ID 1), applied as an Euler rotation about
// the equinox direction.
void EquatorRotation(int ID, double Yr, float& Lng, float& Lat) {
  float eps = static_cast<float>(23.439291 - 0.00013004 * (Yr - 2000.0));
  if (ID == 1) eps = -eps;
  Rotate(90.0f, eps, -90.0f, Lng, Lat);
}

// Carrington rotation angle of the prime meridian (deg) at Julian Day JD:
// 360 deg per 25.38 days since JD 2398220.0, plus 90 deg.
float PrimeMeridianAngle(double JD) {
  const double delta = JD - 2398220.0;
  const double x = (delta - std::trunc(delta / 25.38) * 25.38) / 25.38 + 0.25;
  return static_cast<float>(360.0 * (x - std::trunc(x)));
}

// A is the longitude of the ascending node of the solar equator minus 90 deg
// (single precision, as are the rotation angles).
void HeliographicRotation(int ID, float A, double JD, float& Lng, float& Lat) {
  const float W = PrimeMeridianAngle(JD);
  if (ID == 0)
    Rotate(A, 7.25f, W, Lng, Lat);
  else
    Rotate(-W, -7.25f, -A, Lng, Lat);
}

void CheckHeliographicID(int ID) {
  if (ID != 0 && ID != 1)
    Say("ECLIPTIC_HELIOGRAPHIC", "E", "Stop", "ECLIPTIC_HELIOGRAPHIC: invalid ID");
}

}  // namespace

void ECLIPTIC_EQUATOR(int ID, int iYr, float Doy, float& Lng, float& Lat) {
  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);
  EquatorRotation(ID, Yr, Lng, Lat);
}

void ECLIPTIC_EQUATOR8(int ID, int iYr, double Doy, float& Lng, float& Lat) {
  double JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  EquatorRotation(ID, Yr, Lng, Lat);
}

void ECLIPTIC_HELIOGRAPHIC(int ID, int iYr, float Doy, float& Lng, float& Lat) {
  CheckHeliographicID(ID);
  const float A = (static_cast<float>(iYr - 1850) + (Doy - 1.0f) / 365.25f) * 0.5025f / 36.0f - 16.333332f;
  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);
  HeliographicRotation(ID, A, JD, Lng, Lat);
}

void ECLIPTIC_HELIOGRAPHIC8(int ID, int iYr, double Doy, float& Lng, float& Lat) {
  CheckHeliographicID(ID);
  const float A = static_cast<float>((iYr - 1850 + (Doy - 1.0) / 365.25) * 0.5025 / 36.0 - 16.333332);
  double JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  HeliographicRotation(ID, A, JD, Lng, Lat);
}

}  // namespace scintomo

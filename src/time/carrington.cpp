// Rotation start table, Carrington variable of the Earth and of an observed
// point, absolute rotation numbers, and the re-basing of the table.
#include "time/carrington.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/say.hpp"
#include "console/text.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "time/calendar.hpp"

namespace scintomo {
namespace {

// The search steps through the rotation in tenths of 25.339 days: a bit less
// than the synodic period, so that a search started just after one start never
// passes the next one in its first step.
constexpr float kSearchPeriod = 25.339f;
constexpr float kSearchStep = 2.5339f;

// "Start yr 1985, doy 13.456 (JD 2446078.9)" for one table entry.
std::string TableEntryText(std::string_view label, double JD) {
  int iYr = 0;
  float Doy = 0.0f;
  double Yr = 0.0;
  double day = JD;
  Julian(1, iYr, Doy, day, Yr);
  char text[96];
  std::snprintf(text, sizeof text, "%.*s %d, doy %.3f (JD %.1f)", static_cast<int>(label.size()),
                label.data(), iYr, static_cast<double>(Doy), JD);
  return text;
}

// The Earth's Carrington variable at Julian Day JD; longitude() gives the
// Earth's Carrington longitude (deg) then. source names the calling routine
// in messages.
template <class LongitudeNow>
float CarringtonVariable(std::string_view source, double JD, LongitudeNow longitude, int nCar,
                         const double* JDCar) {
  const int n = std::abs(nCar);
  if (n == 0 || JD < JDCar[0] || JD > JDCar[n - 1]) {
    if (nCar < 0) return BadR4();
    Say(source, "E", "Stop", "input time outside range covered by JDCar array");
  }

  // b: the smallest index with JD <= JDCar(b) (the table increases).
  const int b = static_cast<int>(std::lower_bound(JDCar, JDCar + n, JD) - JDCar) + 1;

  // Fraction of the rotation still to run, from the table.
  double F = 0.0;
  if (b > 1) F = (JDCar[b - 1] - JD) / (JDCar[std::max(b, 2) - 1] - JDCar[std::max(b - 1, 1) - 1]);

  const float L = longitude();
  // The same fraction from the longitude is L/360; a difference of whole
  // rotations (a longitude just below 360 at a rotation start) is corrected.
  const double D = F - L / 360.0f;
  const long k = std::lround(D);
  if (k == 0) return static_cast<float>(b) - L / 360.0f;

  Say(source, "W", "Fix", "inconsistency: dHLng =" + cFlt2Str(static_cast<float>(D * 360.0), 4));
  return static_cast<float>(b - k) - L / 360.0f;
}

}  // namespace

void MAP_TZERO(EarthLngFn Lng, int iYr, float Doy, float Eps, int nCar, double* JDCar) {
  if (nCar < 1) return;

  float a = Doy - kSearchPeriod;
  for (int i = 0; i < nCar; ++i) {
    // Step forward from about two days before the expected start until the
    // longitude, which falls with time, jumps up from near 0 to near 360.
    float t = a + kSearchPeriod;
    float e = Lng(iYr, t);
    float h = t;
    for (;;) {
      h = t;
      t += kSearchStep;
      const float next = Lng(iYr, t);
      if (!(next < e)) break;
      e = next;
    }

    // Bisect between h (before the wrap, longitude eh) and g (after it). The
    // loop also ends when single precision can no longer split the interval.
    float g = t;
    float eh = e;
    while (g - h > Eps) {
      const float mid = (g + h) / 2.0f;
      if (mid <= h || mid >= g) break;
      const float m = Lng(iYr, mid);
      if (m < eh) {
        h = mid;
        eh = m;
      } else {
        g = mid;
      }
    }

    float c = (h + g) / 2.0f;
    double JD = 0.0, Yr = 0.0;
    Julian(0, iYr, c, JD, Yr);
    JDCar[i] = JD;
    a = c;
  }

  if (nCar >= 11) {
    Say("MAP_TZERO", "I", "JDCar", TableEntryText("Start yr", JDCar[0]));
    Say("MAP_TZERO", "I", "JDCar", TableEntryText("  End yr", JDCar[nCar - 1]));
  }
}

int N_CARRINGTON(int& iYr, float& Doy) {
  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);
  const double b = (JD - kCarrington1750JD) / kCarringtonPeriod + 1750.0;
  if (b < 1.0)
    Say("N_CARRINGTON", "E", "Stop", "N_CARRINGTON: sorry, prehistoric dates not permitted");

  // Mean start of the rotation before the one containing the date, less one
  // day, starts a search for the true starts of that rotation and the next two.
  const int n = static_cast<int>(std::floor(b));
  double G = kCarrington1750JD + (n - 1751) * kCarringtonPeriod;
  int gYr = 0;
  float gDoy = 0.0f;
  Julian(1, gYr, gDoy, G, Yr);
  gDoy -= 1.0f;

  double starts[3];
  MAP_TZERO(Earth, gYr, gDoy, 0.005f, 3, starts);
  if (std::fabs(starts[0] - G) > 1.0)
    Say("N_CARRINGTON", "E", "Stop", "N_CARRINGTON: something wrong, I guess");

  int rotation = n - 1;
  double start = starts[0];
  if (JD > starts[2]) {
    rotation = n + 1;
    start = starts[2];
  } else if (JD > starts[1]) {
    rotation = n;
    start = starts[1];
  }
  Julian(1, iYr, Doy, start, Yr);
  return rotation;
}

float XMAP_SC_POS(EarthLngFn Lng, int iYr, float Doy, int nCar, const double* JDCar) {
  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);
  return CarringtonVariable("XMAP_SC_POS", JD, [&] { return Lng(iYr, Doy); }, nCar, JDCar);
}

float XMAP_SC_POS8(EarthLngFn8 Lng, int iYr, double Doy, int nCar, const double* JDCar) {
  double JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  return CarringtonVariable("XMAP_SC_POS8", JD, [&] { return Lng(iYr, Doy); }, nCar, JDCar);
}

float XMAP_OBS_POS(float XCE, float Lng) {
  const float LE = 360.0f * (1.0f - (XCE - std::trunc(XCE)));
  float d = Lng - LE;
  if (std::fabs(d) > 180.0f) d -= std::copysign(360.0f, d);
  return XCE - d / 360.0f;
}

void AdjustJDCar(float& XC, int nCar, double* JDCar, int& NCoff) {
  if (nCar < 1) return;  // no table to rebuild
  // The time XC on the current table, 120 days earlier.
  const double P = XC;
  const double JDXC = FLINT8(1, &nCar, JDCar, &P, 0.0);
  if (IsBad(JDXC))
    Say("AdjustJDCar", "E", "Stop", "AdjustJDCar: time outside range covered by JDCar array");
  double JD0 = JDXC - 120.0;
  int iYr = 0;
  float Doy = 0.0f;
  double Yr = 0.0;
  Julian(1, iYr, Doy, JD0, Yr);

  MAP_TZERO(Earth, iYr, Doy, 0.01f, nCar, JDCar);
  const int n = N_CARRINGTON(iYr, Doy);

  // Whole rotations first, so that the fraction of XC keeps its precision.
  XC += static_cast<float>(NCoff - n);
  NCoff = n;
}

}  // namespace scintomo

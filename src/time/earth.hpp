// The Earth's heliocentric longitude, ecliptic or heliographic (Carrington).
//
// Earth and Earth8 are also handed as routine arguments (the Carrington
// table, the time grids, the 3D writers), which call them back with a year and
// a day of year: EarthLngFn and EarthLngFn8 are their types.
#pragma once

#include "time/time2.hpp"

namespace scintomo {

using EarthLngFn = float (*)(int iYr, float Doy);
using EarthLngFn8 = float (*)(int iYr, double Doy);

// Carrington longitude (deg, [0, 360]) of the sub-Earth point on the Sun at
// year iYr, fractional day of year Doy, from Newcomb's theory without
// perturbations. For a negative iYr: the Earth's heliocentric ecliptic
// longitude for year -iYr instead. Earth takes a single-precision Doy,
// Earth8 a double-precision one; both return single precision.
float Earth(int iYr, float Doy);
float Earth8(int iYr, double Doy);

// The Earth's Carrington longitude (deg) at the two-integer time T, in double
// precision throughout (Time2SunNewcomb without perturbations, then
// Time2EclipticHeliographic).
double HLngEarth(const Time2T& T);

}  // namespace scintomo

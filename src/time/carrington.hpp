// The Carrington time base: the table of rotation start times and the
// Carrington variable.
//
// JDCar(i), i = 1..nCar, is the Julian Day at which the Earth's Carrington
// longitude passes through 0 deg (dropping from near 0 back to near 360): the
// start of a solar rotation as seen from Earth. Consecutive entries are about
// 27.28 days apart; the table is strictly increasing.
//
// The Carrington variable XC is table-relative: for a time between JDCar(i)
// and JDCar(i+1), XC = i + (360 - L)/360, L being the Earth's Carrington
// longitude (deg). NCoff is the absolute rotation number of the rotation in
// progress at the date the table was built from, so that XC + NCoff is the
// absolute rotation number plus fraction.
//
// Arrays are passed as a pointer to their first element and a count;
// JDCar[0] holds JDCar(1).
#pragma once

#include "time/earth.hpp"

namespace scintomo {

// Mean rotation constants: rotation 1750 began at JD 2445871.91; the mean
// synodic period is 27.2753 days.
inline constexpr double kCarrington1750JD = 2445871.91;
inline constexpr double kCarringtonPeriod = 27.2753;

// Fills JDCar(1..nCar) with the successive rotation starts after year iYr,
// day of year Doy (which may exceed the length of the year), located to
// within Eps days by stepping and bisection on the longitude function Lng
// (Earth). nCar < 1 returns at once. For nCar >= 11 the first and last
// entries are reported through Say ("MAP_TZERO", "I", "JDCar").
void MAP_TZERO(EarthLngFn Lng, int iYr, float Doy, float Eps, int nCar, double* JDCar);

// Absolute number of the rotation that contains year iYr, day of year Doy.
// Overwrites iYr and Doy with the start of that rotation. Dates before
// rotation 1 end the run.
int N_CARRINGTON(int& iYr, float& Doy);

// Carrington variable of the Earth at year iYr, day of year Doy (single
// precision in XMAP_SC_POS, double in XMAP_SC_POS8), from the table
// JDCar(1..|nCar|) and the longitude function Lng (Earth, Earth8). A time
// outside the table gives the bad value when nCar < 0 and ends the run when
// nCar > 0. A table and a longitude that disagree by whole rotations are
// reconciled with a "Fix" warning.
float XMAP_SC_POS(EarthLngFn Lng, int iYr, float Doy, int nCar, const double* JDCar);
float XMAP_SC_POS8(EarthLngFn8 Lng, int iYr, double Doy, int nCar, const double* JDCar);

// Carrington variable at which a point at heliographic longitude Lng (deg)
// is, was or will be at the sub-Earth longitude, for an observation made at
// the Earth's Carrington variable XCE; within half a rotation of XCE.
float XMAP_OBS_POS(float XCE, float Lng);

// Rebuilds JDCar(1..nCar) to start about 120 days before the time XC, and
// re-expresses XC and NCoff for the new table; XC + NCoff is unchanged.
void AdjustJDCar(float& XC, int nCar, double* JDCar, int& NCoff);

}  // namespace scintomo

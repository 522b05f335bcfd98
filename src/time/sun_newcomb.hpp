// Geocentric position of the Sun by Newcomb's theory.
//
// The theory gives the Sun's geometric ecliptic longitude referred to the mean
// equinox of date, its ecliptic latitude and the Sun-Earth distance, as series
// in T, the Julian centuries since 1900 January 0.5 (JD 2415020.0). With the
// planetary (Venus, Mars, Jupiter, Saturn) and lunar perturbations the
// longitude is good to about a second of arc over the years of interest.
#pragma once

namespace scintomo {

// Newcomb's series at time T (Julian centuries since 1900 January 0.5).
//   ID   1: with planetary and lunar perturbations; any other value: without.
//   Lng  out: ecliptic longitude of the Sun (deg, [0, 360)).
//   Lat  out: ecliptic latitude (arcsec; exactly 0 without perturbations).
//   R    out: Sun-Earth distance (AU).
// This is the time-argument form used by SunNewcomb, SunNewcomb8 and the
// two-integer-time routines.
void SunNewcombT(int ID, double T, double& Lng, double& Lat, double& R);

// Newcomb's theory at year iYr, fractional day of year Doy (1.0 at January 1
// 0h UT; single precision in SunNewcomb, double in SunNewcomb8). Arguments
// and results as for SunNewcombT.
void SunNewcomb(int ID, int iYr, float Doy, double& Lng, double& Lat, double& R);
void SunNewcomb8(int ID, int iYr, double Doy, double& Lng, double& Lat, double& R);

}  // namespace scintomo

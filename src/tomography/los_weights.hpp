// Line-of-sight weights: how much each segment of a line of sight contributes
// to an interplanetary-scintillation (IPS) or a Thomson-scattering observation.
#pragma once

#include <cmath>
#include <span>

#include "numerics/array_view.hpp"

namespace scintomo {

// Weights WTS (nLOS, nObs) of the nLOS segments of every line of sight.
//   NLOSW     weight type: 1-3 IPS at the frequencies of AIPS_WTF, 5-7
//             Thomson scattering with the constants 1-3 of THOM_WTF
//   dS        segment length in observer distances (0.05)
//   Elong     elongation of each line of sight, degrees (the sign is ignored)
//   D         observer's distance from the Sun, AU
//   PWR       radial fall-off power of the density fluctuations: IPS weights
//             are divided by R^(2(2 - PWR)), R the segment's distance from
//             the Sun in AU
// Segment m is centred at (m - 1/2) dS observer distances from the observer.
// The IPS weight of a segment depends only on its distance z = s D from the
// observer: it is interpolated in a table of ln w at fixed steps of ln z
// (within 1e-6 of the quadrature, a tenth of its tolerance) whose nodes are
// integrated when first needed and kept for the run.
// A weight type without constants ends the run through Say.
// Observations are independent: the loop runs on OpenMP threads.
void MkLOSWeightsm(int NLOSW, float dS, int nLOS, int nObs, std::span<const float> Elong,
                   std::span<const float> D, View<float, 2> WTS, float PWR);

// IPS weight of a thin layer of scattering medium at distance z (AU) from the
// observer, for the telescope constants of type 1-3 (327 MHz, 0.1 arcsec;
// 81.5 MHz, 0.3 arcsec; 73.8 MHz, 0.3 arcsec): the integral over spatial wave
// number of the Fresnel filter times the source-size filter. 0 for z = 0.
float AIPS_WTF(int type, float z);

// Integrand of AIPS_WTF at wave number q (1/km), for the Fresnel scale
// F = wavelength times distance (km^2) and the projected source size a (km).
float IPSFuncQ(float q, float F, float a);

// Thomson-scattering weight of the point at distance s (AU) along a line of
// sight of elongation E (degrees) seen by an observer at distance D (AU), for
// the limb-darkening constants k = 1..3.
float THOM_WTF(float D, float s, float E, int k);

// Integral of f over [a, b] by Simpson's rule with successive halving of the
// step: starts with the three-point rule and stops when an estimate changes
// by no more than tol times itself (tol 1.0e-4 when not positive) or after
// nmax further halvings (at least 2), i.e. at most 2^(nmax+1) intervals. n
// returns twice the number of intervals of the last step. Sums are kept in
// double precision.
template <class Func>
float Simpson(Func&& f, float a, float b, float tol, int nmax, int& n) {
  if (!(tol > 0.0f)) tol = 1.0e-4f;
  if (nmax < 2) nmax = 2;
  n = 0;
  if (a == b) return 0.0f;
  const double width = static_cast<double>(b) - static_cast<double>(a);
  // Trapezoid sums T(h) with the step halved each time; Simpson = (4 T(h/2) - T(h))/3.
  // Step 0 is the three-point rule; nmax halvings follow it at most.
  double trap = 0.5 * width * (static_cast<double>(f(a)) + static_cast<double>(f(b)));
  int intervals = 1;
  double simpson = 0.0;
  for (int halving = 0; halving <= nmax; ++halving) {
    const double h = width / intervals;
    double mid = 0.0;
    for (int i = 0; i < intervals; ++i)
      mid += static_cast<double>(f(static_cast<float>(a + (i + 0.5) * h)));
    const double trapNew = 0.5 * (trap + h * mid);
    intervals *= 2;
    const double simpsonNew = (4.0 * trapNew - trap) / 3.0;
    trap = trapNew;
    n = 2 * intervals;
    if (halving > 0 && std::fabs(simpsonNew - simpson) <= tol * std::fabs(simpson)) {
      simpson = simpsonNew;
      break;
    }
    simpson = simpsonNew;
  }
  return static_cast<float>(simpson);
}

}  // namespace scintomo

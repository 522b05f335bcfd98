// What an IPS observation of the synthetic wind measures: the scintillation
// velocity and the g-level along a line of sight.
//
// The scintillation of a compact source at 327 MHz comes from density
// fluctuations all along the line of sight. A thin layer at distance z from
// the observer contributes in proportion to
//
//   W(s) = F(z) r^(-2(2 - PWR)) N(s)^(2 PW)
//
// where F(z) is the Fresnel filter of the layer for a source of finite size,
// r the layer's distance from the Sun, N the density there, and PWR, PW the
// radial and density powers of the fluctuation level. The observed velocity
// is the W-weighted mean of the wind component across the line of sight,
// V r_P/r (r_P the distance of the line of sight from the Sun); the g-level
// is the W-weighted fluctuation level relative to that of the undisturbed
// wind N0 = DEN1AU/r^2 along the same line:
//
//   g = sum F r^(-2(2-PWR)) N^(2 PW) / sum F r^(-2(2-PWR)) N0^(2 PW).
//
// The Fresnel filter of a layer at z for wavelength lambda and source size
// theta is the integral over the fluctuation wavenumber q of
// sin^2(q^2 lambda z / 4 pi) exp(-(q theta z)^2 / 2) / q^2, which has the
// closed form
//
//   F(z) = sqrt(lambda z / 4 pi) (sqrt(pi) / 2) Re[ sqrt(k - 2i) - sqrt(k) ],
//   k = 2 pi theta^2 z / lambda.
//
// The line of sight is sampled every 0.01 AU from the observer out to 3 AU;
// each point's time is the observation time less the light travel time.
#pragma once

#include <vector>

#include "synth/radial_flow.hpp"
#include "synth/radio_sky.hpp"

namespace scintomo::synth {

struct IpsPowers {
  double PWV = 0.35, PWRV = 0.2;  // density and radial powers for velocity weighting
  double PWG = 0.35, PWRG = 0.2;  // the same for the g-level
  double DEN1AU = 5.0;            // density of the undisturbed wind at 1 AU, cm^-3
  double FreqMHz = 327.0;         // observing frequency
  double SizeArcsec = 0.1;        // source size
};

// Fresnel filter of a layer at distance zAU (AU) from the observer, in
// arbitrary but fixed units.
double FresnelFilter(double zAU, double FreqMHz, double SizeArcsec);

// The sampled line of sight of one observation.
struct LineOfSight {
  Vec3 P;                 // point of closest approach to the Sun, heliocentric ecliptic, AU
  double sP = 0.0;        // its distance from the observer, AU
  double rP = 0.0;        // its distance from the Sun, AU
  double Elong = 0.0;     // elongation, degrees
  std::size_t first = 0;  // its first sample in the sample list
  std::vector<double> S;  // distance of each sample from the observer, AU
};

// Adds the samples of the line of sight from the Earth in direction dir at
// time JD (geometry g) to samples; flow gives the inertial longitudes.
LineOfSight SampleLineOfSight(const SkyGeometry& g, Vec3 dir, double JD, const RadialFlow& flow,
                              std::vector<WindSample>& samples);

struct IpsValues {
  double V = 0.0;  // scintillation velocity, km/s
  double G = 0.0;  // g-level
};

// The velocity and g-level of a line of sight whose samples hold the wind.
IpsValues IpsSignal(const LineOfSight& los, const std::vector<WindSample>& samples,
                    const IpsPowers& p);

}  // namespace scintomo::synth

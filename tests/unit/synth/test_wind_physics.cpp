// The physics of the synthetic wind: a steady uniform wind stays uniform
// with the r^-2 fall-off, a fast ejection piles up the slow wind ahead of
// it, and the Fresnel filter's closed form agrees with the reconstruction's
// own quadrature of the same integral.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "synth/ips_signal.hpp"
#include "synth/radial_flow.hpp"
#include "tomography/los_weights.hpp"

namespace scintomo::synth {
namespace {

constexpr double kJD = 2454600.5;

SourceParameters Uniform(double V) {
  SourceParameters p;
  p.JDmid = kJD;
  p.Vslow = p.Vfast = p.HoleSpeed = V;
  return p;
}

FlowGrid Coarse() {
  FlowGrid g;
  g.dPsi = 30.0;
  g.dLat = 30.0;
  g.dR = 0.05;
  return g;
}

// Samples along one ray at time JD.
std::vector<WindSample> AlongRay(double JD, double Lat) {
  std::vector<WindSample> samples;
  for (int k = 0; k < 28; ++k) samples.push_back({JD, 60.0, Lat, 0.2 + 0.1 * k});
  return samples;
}

TEST(SyntheticWind, SteadyUniformWindKeepsItsSpeedAndFallsOffAsRSquared) {
  const SourceParameters p = Uniform(400.0);
  RadialFlow flow(Coarse(), p, kJD, 400.0);
  std::vector<WindSample> s = AlongRay(kJD + 10.0, 0.0);
  flow.Run(kJD, s);
  for (const WindSample& w : s) {
    EXPECT_NEAR(w.V, 400.0, 1e-6) << w.R;
    EXPECT_NEAR(w.N * w.R * w.R, p.Nfast, 0.01 * p.Nfast) << w.R;
  }
}

TEST(SyntheticWind, FastEjectionSweepsUpTheSlowWindAhead) {
  SourceParameters p = Uniform(350.0);
  p.CmeJD = kJD + 1.0;
  p.CmeLng = 0.0;
  p.CmeLat = 0.0;
  p.CmeHalfWidth = 180.0;  // every ray
  p.CmeDensityFactor = 1.0;
  RadialFlow flow(Coarse(), p, kJD, p.CmeSpeed);
  // Three days after the launch, along the ray of the ejection's centre.
  const double JD = kJD + 4.0;
  std::vector<WindSample> s = AlongRay(JD, 0.0);
  for (WindSample& w : s) w.Psi = flow.Psi(0.0, p.CmeJD);
  flow.Run(kJD, s);
  double peak = 0.0, vmax = 0.0;
  for (const WindSample& w : s) {
    peak = std::max(peak, w.N * w.R * w.R / p.Nfast);
    vmax = std::max(vmax, w.V);
  }
  EXPECT_GT(peak, 2.0);             // compressed slow wind ahead of the ejection
  EXPECT_GT(vmax, 350.0 + 100.0);   // the ejection is still fast ...
  EXPECT_LT(vmax, p.CmeSpeed);      // ... but slowed by what it sweeps up
}

TEST(SyntheticWind, FresnelFilterAgreesWithTheLineOfSightQuadrature) {
  for (double z : {0.05, 0.2, 0.5, 1.0, 2.0}) {
    const double quadrature = AIPS_WTF(1, static_cast<float>(z));
    EXPECT_NEAR(FresnelFilter(z, 327.0, 0.1) / quadrature, 1.0, 2e-3) << z;
  }
  EXPECT_EQ(FresnelFilter(0.0, 327.0, 0.1), 0.0);
}

}  // namespace
}  // namespace scintomo::synth

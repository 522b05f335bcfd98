// IPS velocity and g-level of a sampled line of sight through the synthetic
// wind.
#include "synth/ips_signal.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace scintomo::synth {
namespace {

constexpr double kKmPerAu = 1.495978707e8;
// Light travel time across one AU, in days.
constexpr double kLightDaysPerAu = 0.005775518;
// Samples every 0.01 AU out to 3 AU, which gives 300 sample points per line of sight.
constexpr double kStep = 0.01;     // AU between samples
constexpr double kReach = 3.0;     // AU from the observer

}  // namespace

// The weight is zero at or behind the observer. k grows with distance and with the square of the
// source size. For example, at 327 MHz, lambda = 0.2998/327 ≈ 9.2e-4 km.
double FresnelFilter(double zAU, double FreqMHz, double SizeArcsec) {
  if (zAU <= 0.0) return 0.0;
  const double z = zAU * kKmPerAu;
  const double lambda = 0.299792458 / FreqMHz;  // km
  const double theta = SizeArcsec * std::numbers::pi / (180.0 * 3600.0);
  const double k = 2.0 * std::numbers::pi * theta * theta * z / lambda;
  const double diff = std::real(std::sqrt(std::complex<double>(k, -2.0))) - std::sqrt(k);
  return std::sqrt(lambda * z / (4.0 * std::numbers::pi)) * 0.5 * std::sqrt(std::numbers::pi) * diff;
}

LineOfSight SampleLineOfSight(const SkyGeometry& g, Vec3 dir, double JD, const RadialFlow& flow,
                              std::vector<WindSample>& samples) {
  LineOfSight los;
  // With the Sun at the origin and a unit dir, sP is the distance along the line to its point P
  // nearest the Sun, and rP is that point's solar distance.
  los.sP = -Dot(g.Earth, dir);
  los.P = g.Earth + los.sP * dir;
  los.rP = Norm(los.P);
  const Vec3 toSun = -1.0 * g.Earth;
  // The elongation is the angle in degrees between the Sun and the line of sight.
  los.Elong = std::acos(std::clamp(Dot(toSun, dir) / Norm(toSun), -1.0, 1.0)) * 180.0 / std::numbers::pi;
  // Samples of every line go into one shared vector. first marks where this line's samples start,
  // and S holds their distances in the same order.
  los.first = samples.size();
  const int n = static_cast<int>(std::lround(kReach / kStep));
  for (int k = 0; k < n; ++k) {
    const double s = (k + 0.5) * kStep;
    const Vec3 x = g.Earth + s * dir;
    WindSample w;
    w.R = Norm(x);
    // Points outside 0.06 to 3.1 AU are skipped, so a line can have fewer than 300 samples. S
    // still stays aligned with the samples.
    if (w.R < 0.06 || w.R > 3.1) continue;  // outside the modelled wind
    double lng = 0.0;
    Direction(g.ToHeliographic(x), lng, w.Lat);
    w.Psi = flow.Psi(lng, JD);
    // Each sample is taken earlier by its light travel time. For example, s = 1 AU gives a time
    // about 0.0058 days earlier.
    w.JD = JD - s * kLightDaysPerAu;
    samples.push_back(w);
    los.S.push_back(s);
  }
  return los;
}

// V is the weighted mean of the sample speeds, each scaled by rP/R. G is the sum weighted with the
// sampled density, divided by the same sum for a density falling as 1/R².
IpsValues IpsSignal(const LineOfSight& los, const std::vector<WindSample>& samples,
                    const IpsPowers& p) {
  double wv = 0.0, wvV = 0.0, gObs = 0.0, gQuiet = 0.0;
  for (std::size_t k = 0; k < los.S.size(); ++k) {
    const WindSample& w = samples[los.first + k];
    const double F = FresnelFilter(los.S[k], p.FreqMHz, p.SizeArcsec);
    // A negative density is clamped to zero, because a fractional power of a negative number is
    // NaN.
    const double N = std::max(w.N, 0.0);
    const double N0 = p.DEN1AU / (w.R * w.R);
    const double wV = F * std::pow(w.R, -2.0 * (2.0 - p.PWRV)) * std::pow(N, 2.0 * p.PWV);
    wv += wV;
    wvV += wV * w.V * los.rP / w.R;
    const double wG = F * std::pow(w.R, -2.0 * (2.0 - p.PWRG));
    gObs += wG * std::pow(N, 2.0 * p.PWG);
    gQuiet += wG * std::pow(N0, 2.0 * p.PWG);
  }
  IpsValues v;
  // When the weights sum to zero, the result is 0 instead of a division by zero.
  v.V = wv > 0.0 ? wvV / wv : 0.0;
  v.G = gQuiet > 0.0 ? gObs / gQuiet : 0.0;
  return v;
}

}  // namespace scintomo::synth

// The boundary wind of the synthetic solar wind: slow belt, fast wind,
// coronal hole and mass ejection.
#include "synth/solar_wind_source.hpp"

#include <algorithm>
#include <cmath>

#include "time/degrees.hpp"

namespace scintomo::synth {
namespace {

// Smooth step from 0 (x << 0) to 1 (x >> 0).
double Step(double x) { return 0.5 * (1.0 + std::tanh(x)); }

// Raised-cosine pulse: 1 inside [0, duration], falling to 0 over a tenth of
// the duration on each side.
double Pulse(double t, double duration) {
  const double edge = 0.1 * duration;
  if (t <= -edge || t >= duration + edge) return 0.0;
  if (t < 0.0) return 0.5 * (1.0 + std::cos(std::numbers::pi * t / edge));
  if (t > duration) return 0.5 * (1.0 + std::cos(std::numbers::pi * (t - duration) / edge));
  return 1.0;
}

}  // namespace

double AngularDistance(double Lng1, double Lat1, double Lng2, double Lat2) {
  const double c = SinD(Lat1) * SinD(Lat2) + CosD(Lat1) * CosD(Lat2) * CosD(Lng1 - Lng2);
  return AcosD(std::clamp(c, -1.0, 1.0));
}

double NeutralLineLatitude(const SourceParameters& p, double Lng, double JD) {
  const double tilt = std::max(0.0, p.Tilt + p.TiltRate * (JD - p.JDmid));
  return tilt * SinD(Lng - 60.0) + 7.0 * SinD(2.0 * (Lng - 150.0));
}

SourceState SourceWind(const SourceParameters& p, double Lng, double Lat, double JD) {
  // Slow belt around the neutral line, fast wind beyond it.
  const double d = std::fabs(Lat - NeutralLineLatitude(p, Lng, JD));
  double V = p.Vslow + (p.Vfast - p.Vslow) * Step((d - p.BeltHalfWidth) / p.BeltEdge);

  // The low-latitude coronal hole: fast wind inside its (growing) radius.
  const double radius = std::max(2.0, p.HoleRadius + p.HoleRate * (JD - p.JDmid));
  const double dh = AngularDistance(Lng, Lat, p.HoleLng, p.HoleLat);
  V = std::max(V, p.Vslow + (p.HoleSpeed - p.Vslow) * Step((radius - dh) / 3.0));

  double N = p.Nfast * std::pow(p.Vfast / V, p.DensityPower);

  // The mass ejection: a cone of fast, dense plasma during its launch.
  if (p.CmeJD > 0.0) {
    const double h = Pulse(JD - p.CmeJD, p.CmeDuration);
    const double dc = AngularDistance(Lng, Lat, p.CmeLng, p.CmeLat);
    if (h > 0.0 && dc < p.CmeHalfWidth) {
      const double c = h * std::pow(std::cos(0.5 * std::numbers::pi * dc / p.CmeHalfWidth), 2);
      V += (std::max(V, p.CmeSpeed) - V) * c;
      N *= 1.0 + (p.CmeDensityFactor - 1.0) * c;
    }
  }
  return {V, N};
}

}  // namespace scintomo::synth

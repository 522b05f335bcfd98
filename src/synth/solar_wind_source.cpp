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

// Full radius times the opening and closing of the hole: 0 before JDopen,
// rising linearly over the first fifth of its life, falling over the last.
double HoleRadiusAt(const CoronalHole& h, double JD) {
  const double life = h.JDclose - h.JDopen, ramp = 0.2 * life;
  if (!(life > 0.0) || JD <= h.JDopen || JD >= h.JDclose) return 0.0;
  return h.Radius * std::min({1.0, (JD - h.JDopen) / ramp, (h.JDclose - JD) / ramp});
}

// Fast wind inside a hole of the given radius around (Lng0, Lat0).
double HoleWind(double V, double Vslow, double Speed, double radius, double Lng0, double Lat0,
                double Lng, double Lat) {
  const double dh = AngularDistance(Lng, Lat, Lng0, Lat0);
  return std::max(V, Vslow + (Speed - Vslow) * Step((radius - dh) / 3.0));
}

// Speed and density inside the cone of an ejection while it leaves.
void AddEjection(const MassEjection& e, double Lng, double Lat, double JD, double& V, double& N) {
  const double h = Pulse(JD - e.JD, e.Duration);
  if (h <= 0.0) return;
  const double dc = AngularDistance(Lng, Lat, e.Lng, e.Lat);
  if (dc >= e.HalfWidth) return;
  const double c = h * std::pow(std::cos(0.5 * std::numbers::pi * dc / e.HalfWidth), 2);
  V += (std::max(V, e.Speed) - V) * c;
  N *= 1.0 + (e.DensityFactor - 1.0) * c;
}

}  // namespace

double SwingSum(const std::vector<Swing>& swings, double JDmid, double JD) {
  double sum = 0.0;
  for (const Swing& w : swings) sum += w.Amplitude * SinD(w.Phase + 360.0 * (JD - JDmid) / w.PeriodDays);
  return sum;
}

double FastestSourceSpeed(const SourceParameters& p) {
  double V = std::max({p.Vslow, p.Vfast, p.HoleSpeed, p.CmeJD > 0.0 ? p.CmeSpeed : 0.0});
  for (const CoronalHole& h : p.Holes) V = std::max(V, h.Speed);
  for (const MassEjection& e : p.Ejections) V = std::max(V, e.Speed);
  if (p.Pattern.Kind != PatternKind::None) V = p.Pattern.Vmean + std::fabs(p.Pattern.dV);
  return V;
}

double AngularDistance(double Lng1, double Lat1, double Lng2, double Lat2) {
  const double c = SinD(Lat1) * SinD(Lat2) + CosD(Lat1) * CosD(Lat2) * CosD(Lng1 - Lng2);
  return AcosD(std::clamp(c, -1.0, 1.0));
}

double NeutralLineLatitude(const SourceParameters& p, double Lng, double JD) {
  if (p.TiltSwings.empty() && p.WarpLngSwings.empty()) {
    const double tilt = std::max(0.0, p.Tilt + p.TiltRate * (JD - p.JDmid));
    return tilt * SinD(Lng - 60.0) + 7.0 * SinD(2.0 * (Lng - 150.0));
  }
  const double tilt = std::max(0.0, p.Tilt + p.TiltRate * (JD - p.JDmid) + SwingSum(p.TiltSwings, p.JDmid, JD));
  const double warp = Lng - SwingSum(p.WarpLngSwings, p.JDmid, JD);
  return tilt * SinD(warp - 60.0) + 7.0 * SinD(2.0 * (warp - 150.0));
}

SourceState SourceWind(const SourceParameters& p, double Lng, double Lat, double JD) {
  if (p.Pattern.Kind != PatternKind::None) {
    const double sign = PatternSign(p.Pattern, Lng, Lat, JD);
    return {p.Pattern.Vmean + sign * p.Pattern.dV, p.Pattern.Nmean * (1.0 - sign * p.Pattern.dN)};
  }
  // Slow belt around the neutral line, fast wind beyond it.
  const double d = std::fabs(Lat - NeutralLineLatitude(p, Lng, JD));
  double V = p.Vslow + (p.Vfast - p.Vslow) * Step((d - p.BeltHalfWidth) / p.BeltEdge);

  // The low-latitude coronal hole: fast wind inside its (growing) radius.
  const double radius = std::max(2.0, p.HoleRadius + p.HoleRate * (JD - p.JDmid));
  V = HoleWind(V, p.Vslow, p.HoleSpeed, radius, p.HoleLng, p.HoleLat, Lng, Lat);
  // Holes that open and close; a closed hole leaves no fast spot behind.
  for (const CoronalHole& h : p.Holes) {
    const double r = HoleRadiusAt(h, JD);
    if (r > 0.0) V = HoleWind(V, p.Vslow, h.Speed, r, h.Lng, h.Lat, Lng, Lat);
  }

  double N = p.Nfast * std::pow(p.Vfast / V, p.DensityPower);

  // The mass ejections: cones of fast, dense plasma during their launch.
  if (p.CmeJD > 0.0)
    AddEjection({p.CmeJD, p.CmeLng, p.CmeLat, p.CmeHalfWidth, p.CmeDuration, p.CmeSpeed, p.CmeDensityFactor},
                Lng, Lat, JD, V, N);
  for (const MassEjection& e : p.Ejections) AddEjection(e, Lng, Lat, JD, V, N);
  return {V, N};
}

}  // namespace scintomo::synth

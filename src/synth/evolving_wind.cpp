// Random evolution of the boundary wind over a span of rotations.
#include "synth/evolving_wind.hpp"

#include <cmath>
#include <random>

#include "time/degrees.hpp"

namespace scintomo::synth {
namespace {

// Uniform deviates from a fixed generator, so that a seed gives the same
// wind with every standard library.
class Uniform {
 public:
  explicit Uniform(std::uint64_t seed) : rng_(seed ^ 0x5DEECE66DULL) {}
  double operator()(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(rng_() >> 11) * 0x1.0p-53;
  }
  // Waiting time of a Poisson process with the given mean.
  double Wait(double mean) { return -mean * std::log(1.0 - (*this)(0.0, 1.0)); }

 private:
  std::mt19937_64 rng_;
};

// A slow swing (three to nine rotations) or a quick one (one and a half to
// two and a half), so that the sum of a few never stands still for long.
Swing DrawSwing(Uniform& u, double amplitudeLo, double amplitudeHi, bool bQuick = false) {
  const double period = bQuick ? u(40.0, 70.0) : u(90.0, 240.0);
  return {u(amplitudeLo, amplitudeHi), period, u(0.0, 360.0)};
}

CoronalHole DrawHole(Uniform& u, double JDopen) {
  CoronalHole h;
  h.Lng = u(0.0, 360.0);
  h.Lat = u(-20.0, 20.0);
  h.Radius = u(7.0, 13.0);
  h.Speed = u(580.0, 680.0);
  h.JDopen = JDopen;
  h.JDclose = JDopen + u(55.0, 110.0);
  return h;
}

}  // namespace

void DrawEvolvingWind(SourceParameters& p, const EvolutionSettings& e,
                      const std::function<void(double JD, double& Lng, double& Lat)>& EarthLngLat) {
  Uniform u(e.Seed);
  p.TiltRate = 0.0;
  p.HoleRate = 0.0;
  p.TiltSwings = {DrawSwing(u, 4.0, 8.0), DrawSwing(u, 2.0, 5.0), DrawSwing(u, 2.0, 4.0, true)};
  p.WarpLngSwings = {DrawSwing(u, 10.0, 20.0), DrawSwing(u, 3.0, 8.0), DrawSwing(u, 3.0, 6.0, true)};

  // The demonstration's hole is open at the start and closes within the
  // span's first rotations; new holes open about once a month.
  p.HoleSpeed = p.Vslow;  // the fixed hole is replaced by holes with a life
  p.Holes.push_back({p.HoleLng, p.HoleLat, p.HoleRadius, 640.0, e.JDbeg - 60.0, e.JDbeg + u(20.0, 60.0)});
  for (double JD = e.JDbeg - 60.0 + u.Wait(30.0); JD < e.JDend; JD += u.Wait(30.0))
    p.Holes.push_back(DrawHole(u, JD));

  p.CmeJD = 0.0;
  if (!e.bMassEjections) return;
  for (double JD = e.JDbeg + u.Wait(e.EjectionEvery); JD < e.JDend; JD += u.Wait(e.EjectionEvery)) {
    MassEjection m;
    m.JD = JD;
    double Lng = 0.0, Lat = 0.0;
    EarthLngLat(JD, Lng, Lat);
    m.Lng = Mod360(Lng + u(-70.0, 70.0));
    m.Lat = Lat + u(-20.0, 20.0);
    m.HalfWidth = u(20.0, 40.0);
    m.Duration = u(0.4, 0.8);
    m.Speed = u(600.0, 1300.0);
    m.DensityFactor = u(2.0, 4.0);
    p.Ejections.push_back(m);
  }
}

}  // namespace scintomo::synth

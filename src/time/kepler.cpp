// Kepler's equation and the position and velocity on a two-body orbit.
#include "time/kepler.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/interpolate.hpp"
#include "time/degrees.hpp"
#include "time/rotate.hpp"

namespace scintomo {
namespace {

constexpr double kDegPerRadian = 57.29577951;  // as the orbit formulas write it

}  // namespace

KeplerRecord& KEPLER() {
  thread_local KeplerRecord record;
  return record;
}

float EqKepler(float E) {
  const KeplerRecord& k = KEPLER();
  if (k.e < 1.0f)
    return static_cast<float>(E - k.M - k.e * kDegPerRadian * SinD(E));
  return static_cast<float>(k.M + E - k.e * kDegPerRadian * std::sinh(E * 0.01745329252));
}

void KeplerOrbit(double Tau, float M1, float M2, std::span<const float, 6> Elements,
                 std::span<float, 3> Pos, std::span<float, 5> Vel) {
  const double a = Elements[kSemiMajorAxis];
  const double e = Elements[kEccentricity];
  const float incl = Elements[kInclination];
  const float node = Elements[kAscendingNode];
  const double perihelion = Elements[kPerihelionLongitude];
  const double meanLng = Elements[kMeanLongitude];

  // Argument of perihelion; in the ecliptic plane the node is undefined and
  // the longitude of perihelion counts from the equinox.
  const double omega = incl == 0.0f ? perihelion : perihelion - node;

  // Gravitational parameter (units of 1e8 km and seconds, scaled) and the
  // semi-major axis in units of 1e8 km.
  const double mu = ((M1 <= 0.0f ? 1.0 : M1) + (M2 <= 0.0f ? 0.0 : M2)) * 0.13271244;
  const double aKm = 1.4959787 * a;

  // Mean motion (deg/day) and mean anomaly at Tau.
  const double n = std::sqrt(mu / (aKm * aKm * aKm)) * 0.0864 * kDegPerRadian;
  const double M = Mod360(n * Tau - perihelion + meanLng);

  KeplerRecord& record = KEPLER();
  record.M = static_cast<float>(M);
  record.e = static_cast<float>(e);
  const double E = nrZBrent(EqKepler, 0.0f, 360.0f, 1.0e-5f);

  // Distance in units of a, and true anomaly (deg).
  double rho, nu;
  if (e < 1.0) {
    rho = 1.0 - e * CosD(E);
    nu = Atan2D(std::sqrt(1.0 - e * e) * SinD(E), CosD(E) - e);
  } else {
    const double H = E * 0.017453292;
    rho = e * std::cosh(H) - 1.0;
    nu = Atan2D(std::sqrt(e * e - 1.0) * std::sinh(H), e - std::cosh(H));
  }

  // Argument of latitude: the position in the orbit-plane system is (u, 0).
  const double u = Mod360(omega + nu);
  float posLng = static_cast<float>(u);
  float posLat = 0.0f;

  // Speed, tangential and radial speed in units of sqrt(mu/a); the radial
  // speed is outward (positive) from perihelion to aphelion.
  const double sigma = e <= 1.0 ? 1.0 : -1.0;
  const double v2 = 2.0 / rho - sigma;
  const double vt2 = sigma * (1.0 - e * e) / (rho * rho);
  double vr = std::sqrt(std::max(v2 - vt2, 0.0));
  if (nu < 0.0) vr = -vr;
  const double vt = std::sqrt(vt2);
  float velLng = static_cast<float>(Mod360(Atan2D(vt, vr) + u));
  float velLat = 0.0f;

  // From the orbit plane to the ecliptic.
  if (incl != 0.0f) {
    Rotate(-90.0f, -incl, 90.0f - node, posLng, posLat);
    Rotate(-90.0f, -incl, 90.0f - node, velLng, velLat);
  }

  const double k = std::sqrt(mu / aKm) * 0.057754833;  // to AU/day
  Pos[0] = posLng;
  Pos[1] = posLat;
  Pos[2] = static_cast<float>(a * rho);
  Vel[0] = velLng;
  Vel[1] = velLat;
  Vel[2] = static_cast<float>(std::sqrt(v2) * k);
  Vel[3] = static_cast<float>(vt * k);
  Vel[4] = static_cast<float>(vr * k);
}

}  // namespace scintomo

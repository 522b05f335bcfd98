// Heliocentric position of a point on a line of sight (observer at the origin,
// Sun at distance 1 in the direction Lon = Lat = 0).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "observations/los_point.hpp"

namespace scintomo {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

}  // namespace

void Point_On_LOS(float& Lon, float& Lat, float& S, float& Elong, float& Angle, int& Side) {
  if (S < 0.0f) {
    Lon += 180.0f;
    Lat = -Lat;
    S = -S;
  }
  // Longitude into [-180, 180]: the sign tells on which side of the Sun.
  Lon = std::fmod(Lon, 360.0f);
  if (Lon > 180.0f) Lon -= 360.0f;
  if (Lon < -180.0f) Lon += 360.0f;
  Side = Lon >= 0.0f ? 1 : -1;

  const double lonIn = Lon * kDeg;
  const double latIn = Lat * kDeg;
  const double sIn = S;
  const double cosE = std::cos(lonIn) * std::cos(latIn);
  Elong = static_cast<float>(std::acos(std::clamp(cosE, -1.0, 1.0)) / kDeg);
  const double r2 = sIn * sIn - 2.0 * sIn * cosE + 1.0;
  if (!(r2 > 0.0)) {
    Lon = Lat = S = Elong = Angle = 0.0f;
    return;
  }
  const double r = std::sqrt(r2);
  S = static_cast<float>(r);
  Lat = static_cast<float>(std::asin(std::clamp(std::sin(latIn) * sIn / r, -1.0, 1.0)) / kDeg);
  const double q = std::clamp(1.0 - cosE * sIn, -r, r);
  Angle = static_cast<float>(std::acos(q / r) / kDeg);
  double lon = std::atan2(-sIn * std::cos(latIn) * std::sin(lonIn), q) / kDeg;
  if (lon < 0.0) lon += 360.0;
  float lonOut = static_cast<float>(lon);
  if (lonOut >= 360.0f) lonOut -= 360.0f;
  Lon = lonOut;
}

}  // namespace scintomo

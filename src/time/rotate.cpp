// Euler rotation of a direction between two spherical coordinate systems.
#include "time/rotate.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "report/say.hpp"
#include "time/degrees.hpp"

namespace scintomo {
namespace {

void RotateDirection(std::string_view source, double Alpha, double Beta, double Gamma,
                     double& Lng, double& Lat) {
  if (std::fabs(Lat) > 90.0) Say(source, "E", "invalid", "latitude");

  const double d = Lng - Alpha;
  const double sinLat = SinD(Lat), cosLat = CosD(Lat);
  const double sinBeta = SinD(Beta), cosBeta = CosD(Beta);
  const double cosD = CosD(d), sinD = SinD(d);

  // Sine of the new latitude. Rounding can carry it a hair beyond +-1 for a
  // point on the new pole; clamped, it takes the pole branch below instead of
  // giving an undefined latitude.
  const double s = std::clamp(sinLat * cosBeta + cosLat * sinBeta * cosD, -1.0, 1.0);

  double y, x;
  if (std::fabs(s) != 1.0) {
    y = cosLat * sinD;
    x = cosLat * cosBeta * cosD - sinLat * sinBeta;
  } else {
    // The point is a pole of the new system: its longitude is undefined, and
    // the old longitude difference stands in for it.
    y = sinD;
    x = cosD;
    if (sinBeta == 0.0) x *= cosBeta;
  }

  Lng = Mod360(Atan2D(y, x) - Gamma);
  Lat = 90.0 - AcosD(s);
}

}  // namespace

void Rotate(float Alpha, float Beta, float Gamma, float& Lng, float& Lat) {
  double lng = Lng, lat = Lat;
  RotateDirection("rotate", Alpha, Beta, Gamma, lng, lat);
  Lng = static_cast<float>(lng);
  Lat = static_cast<float>(lat);
}

void Rotated(double Alpha, double Beta, double Gamma, double& Lng, double& Lat) {
  RotateDirection("rotated", Alpha, Beta, Gamma, Lng, Lat);
}

}  // namespace scintomo

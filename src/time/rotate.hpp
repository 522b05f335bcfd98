// Euler rotation of spherical coordinates.
#pragma once

namespace scintomo {

// Expresses the direction (Lng, Lat) (deg, in/out) in a new spherical system
// whose pole lies at longitude Alpha and polar distance Beta of the old one,
// and whose longitudes are then reduced by Gamma. The new longitude is in
// [0, 360), the new latitude in [-90, 90].
//
// A latitude beyond +-90 deg ends the run: Say("rotate"/"rotated", "E",
// "invalid", "latitude"). Rotate stores single-precision results of a
// double-precision evaluation; Rotated is double throughout.
void Rotate(float Alpha, float Beta, float Gamma, float& Lng, float& Lat);
void Rotated(double Alpha, double Beta, double Gamma, double& Lng, double& Lat);

}  // namespace scintomo

// Trigonometry in degrees, evaluated in double precision.
#pragma once

#include <cmath>
#include <numbers>

namespace scintomo {

inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;
inline constexpr double kDegPerRad = 180.0 / std::numbers::pi;

inline double SinD(double x) { return std::sin(x * kRadPerDeg); }
inline double CosD(double x) { return std::cos(x * kRadPerDeg); }
inline double Atan2D(double y, double x) { return std::atan2(y, x) * kDegPerRad; }
inline double AcosD(double x) { return std::acos(x) * kDegPerRad; }

// Reduces an angle to [0, 360): the remainder with the sign of the dividend,
// shifted into range and reduced once more (so -1e-17 gives 0, not 360).
inline double Mod360(double x) { return std::fmod(std::fmod(x, 360.0) + 360.0, 360.0); }

}  // namespace scintomo

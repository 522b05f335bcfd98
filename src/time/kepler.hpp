// Two-body (Kepler) orbits around the Sun.
//
// Positions are heliocentric ecliptic (longitude, latitude in deg, distance
// in AU); velocities give the direction of motion (ecliptic longitude and
// latitude, deg) and the speed with its tangential and radial parts (AU/day).
#pragma once

#include <span>

namespace scintomo {

// Osculating elements in the order KeplerOrbit takes them.
enum KeplerElement {
  kSemiMajorAxis = 0,       // a (AU)
  kEccentricity = 1,        // e
  kInclination = 2,         // i to the ecliptic (deg)
  kAscendingNode = 3,       // longitude of the ascending node (deg)
  kPerihelionLongitude = 4, // longitude of perihelion = node + argument of perihelion (deg)
  kMeanLongitude = 5        // mean longitude at the epoch of the elements (deg)
};

// The Kepler equation's current mean anomaly (deg) and eccentricity: filled
// by KeplerOrbit before its root search, read by EqKepler. One record per
// thread.
struct KeplerRecord {
  float M = 0.0f;
  float e = 0.0f;
};
KeplerRecord& KEPLER();

// Residual of Kepler's equation at eccentric anomaly E (deg) for the mean
// anomaly and eccentricity in KEPLER: E - M - e*sin E (ellipse), or
// M + E - e*sinh E (hyperbola, e >= 1), the sine terms converted to degrees.
float EqKepler(float E);

// Position and velocity on a Kepler orbit.
//   Tau       days since the epoch of the elements
//   M1, M2    masses of the central and the orbiting body (solar masses;
//             M1 <= 0 counts as 1, M2 <= 0 as 0)
//   Elements  the six elements, see KeplerElement
//   Pos       out: (longitude, latitude, distance)
//   Vel       out: (longitude and latitude of the velocity direction, speed,
//             tangential speed, radial speed)
void KeplerOrbit(double Tau, float M1, float M2, std::span<const float, 6> Elements,
                 std::span<float, 3> Pos, std::span<float, 5> Vel);

}  // namespace scintomo

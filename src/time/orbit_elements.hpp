// Orbital element tables of the planets and of the interplanetary spacecraft.
//
// All tables live in orbit_elements.cpp, laid out row by row as they are
// published, so that each number can be checked against its source.
#pragma once

#include <span>
#include <string_view>

namespace scintomo {

// Planet elements at J2000.0 and their rates per Julian century (code 3 is
// the Earth-Moon barycentre).
struct PlanetElements {
  double a, e, i, node, perihelion, L;  // AU, -, deg, deg, deg, deg (mean longitude)
};
struct PlanetRates {
  double da, de;                          // AU per century, per century
  double di, dnode, dperihelion, dL;      // arcsec per century
  int NREVS;                              // whole revolutions per century (add to L)
  double INVMASS;                         // Sun's mass / planet's mass
};
inline constexpr int kPlanets = 9;
const PlanetElements& PlanetEE(int iPlanet);   // iPlanet 1-9
const PlanetRates& PlanetDEE(int iPlanet);     // iPlanet 1-9

// One osculating element set of a spacecraft orbit (double precision).
struct SpacecraftElements {
  double a;            // semi-major axis (AU)
  double e;            // eccentricity
  double omega;        // argument of perihelion (deg)
  double JDperihelion; // Julian Day of perihelion passage
  double node;         // longitude of the ascending node (deg)
  double i;            // inclination (deg)
};

// The element sets of one spacecraft and the Julian Day intervals in which
// each applies: set s holds for begin[s] < JD <= end[s]. A time at or before
// the first begin is "invalid (1)", one in a gap between sets "invalid (2)",
// one after the last end "invalid (<afterLast>)".
struct SpacecraftOrbitTable {
  std::string_view name;                       // source name of its messages
  std::span<const SpacecraftElements> sets;
  std::span<const double> begin;
  std::span<const double> end;
  int afterLast;
};
const SpacecraftOrbitTable& UlyssesElements();
const SpacecraftOrbitTable& StereoAElements();
const SpacecraftOrbitTable& StereoBElements();
const SpacecraftOrbitTable& MessengerElements();

// Helios 1 and 2: orbits in the ecliptic with fixed size and shape, and the
// times (JD - 2440000) and longitudes (deg) of the tabulated perihelia.
struct HeliosElements {
  float AA;                     // semi-major axis (AU)
  float EE;                     // eccentricity
  int NPER;                     // number of tabulated perihelia
  std::span<const float> JDPER;
  std::span<const float> PERLNG;
};
const HeliosElements& HeliosProbe(int iProbe);  // iProbe 1 or 2

}  // namespace scintomo

// Heliocentric ecliptic positions and velocities of the planets and of the
// interplanetary spacecraft, from two-body orbits with tabulated elements.
//
// Time enters as a year iYr and a single-precision fractional day of year
// Doy. Pos = (ecliptic longitude, latitude in deg, distance in AU); Vel =
// (longitude and latitude of the direction of motion in deg, speed,
// tangential speed, radial speed in AU/day).
#pragma once

#include <span>

namespace scintomo {

// Planet iPlanet (1 Mercury ... 9 Pluto; 3 the Earth-Moon barycentre) from its
// mean elements at J2000.0 advanced by their secular rates. Any other number
// ends the run through Say.
void PlanetOrbit(int iPlanet, int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel);

// Spacecraft from the osculating element set whose time interval holds the
// time. A time outside every interval ends the run: Say(<routine>, "E",
// "time", "invalid (1)") before the first interval, "invalid (2)" after the
// last one or in a gap (Ulysses: between its first and second set), and for
// Ulysses "invalid (3)" after its last set.
void UlyssesOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel);
void StereoAOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel);
void StereoBOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel);
void MessengerOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel);

// Helios probe iProbe (1 or 2; any other number ends the run through Say):
// distance R (AU), ecliptic longitude Lng (deg), radial speed Vr and
// tangential speed Vt (AU/day), on the orbit through the tabulated perihelion
// nearest in time (of two equally near, the earlier in the table).
void HOSOrbit(int iProbe, int iYr, float Doy, float& R, float& Lng, float& Vr, float& Vt);

}  // namespace scintomo

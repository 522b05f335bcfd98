// The known solar wind of the synthetic observations: its state where it
// leaves the inner boundary sphere near the Sun.
//
// The wind is slow (330 km/s) and dense in a belt around a warped magnetic
// neutral line and fast (720 km/s) and thin above it; a low-latitude coronal
// hole adds a fast stream inside the slow belt, and one coronal mass ejection
// (a fast, dense cone of plasma lasting about half a day) is launched during
// the observed interval. The neutral line tilts further and the coronal hole
// grows in the course of the interval, so the wind changes with time as well
// as by solar rotation.
//
// Over a span of rotations the wind can also evolve at random (from a seed):
// the warp of the neutral line swings in amplitude and longitude, coronal
// holes open and close, and mass ejections leave at random times in random
// directions (the lists below; empty for the demonstration wind).
//
// Coordinates are heliographic: Carrington longitude and latitude (degrees);
// times are Julian Days. Densities are given as the value the undisturbed
// wind would have at 1 AU (the density at distance r is that times (1/r)^2
// before any stream interaction).
#pragma once

#include <vector>

#include "synth/resolution_pattern.hpp"

namespace scintomo::synth {

// The wind leaving the boundary at one point and time.
struct SourceState {
  double V = 0.0;      // radial speed, km/s
  double N1AU = 0.0;   // density scaled to 1 AU, cm^-3
};

// A slow sinusoidal change in time, added to a parameter of the wind.
struct Swing {
  double Amplitude = 0.0;   // in the parameter's unit
  double PeriodDays = 100.0;
  double Phase = 0.0;       // degrees at JDmid
};

// A low-latitude coronal hole that opens at JDopen, reaches its full radius
// after a fifth of its life, shrinks over its last fifth and is gone at
// JDclose.
struct CoronalHole {
  double Lng = 0.0, Lat = 0.0;  // centre, degrees
  double Radius = 10.0;         // full radius, degrees
  double Speed = 640.0;         // speed of its wind, km/s
  double JDopen = 0.0, JDclose = 0.0;
};

// A mass ejection: a fast, dense cone of plasma leaving the boundary for a
// while from JD on.
struct MassEjection {
  double JD = 0.0;                 // launch time
  double Lng = 0.0, Lat = 0.0;     // direction of the cone centre
  double HalfWidth = 30.0;         // angular half-width of the cone, degrees
  double Duration = 0.6;           // days at the boundary
  double Speed = 950.0;            // speed at the cone centre, km/s
  double DensityFactor = 3.0;      // density enhancement at the centre
};

// Parameters of the boundary wind. The defaults are the demonstration wind;
// JDmid and the CME launch are set from the interval of the run.
struct SourceParameters {
  double JDmid = 0.0;          // middle of the interval: tilt and hole grow through it
  double Vslow = 330.0;        // slow wind at the neutral line, km/s
  double Vfast = 720.0;        // fast polar wind, km/s
  double Nfast = 2.8;          // fast-wind density at 1 AU, cm^-3; slower wind is denser
  double DensityPower = 1.6;   // density ~ (Vfast/V)^DensityPower
  double BeltHalfWidth = 15.0; // angular half-width of the slow belt, degrees
  double BeltEdge = 4.0;       // width of the belt's edge, degrees
  double Tilt = 18.0;          // amplitude of the neutral-line warp at JDmid, degrees
  double TiltRate = 0.2;       // change of the warp amplitude, degrees per day
  double HoleLng = 250.0;      // centre of the low-latitude coronal hole
  double HoleLat = 6.0;
  double HoleRadius = 10.0;    // its radius at JDmid, degrees
  double HoleRate = 0.15;      // its growth, degrees per day
  double HoleSpeed = 640.0;    // speed of its wind, km/s
  double CmeJD = 0.0;          // launch time of the mass ejection (0: none)
  double CmeLng = 0.0;         // direction of its centre (Carrington longitude, latitude)
  double CmeLat = 0.0;
  double CmeHalfWidth = 30.0;  // angular half-width of the cone, degrees
  double CmeDuration = 0.6;    // days at the boundary
  double CmeSpeed = 950.0;     // speed at the cone centre, km/s
  double CmeDensityFactor = 3.0;  // density enhancement at the centre
  // The evolving wind of a span of rotations.
  std::vector<Swing> TiltSwings;       // added to the warp amplitude, degrees
  std::vector<Swing> WarpLngSwings;    // added to the longitude of the warp, degrees
  std::vector<CoronalHole> Holes;      // holes besides the one above
  std::vector<MassEjection> Ejections; // ejections besides the one above
  // A checkerboard or spike of a resolution test instead of all the above.
  SourcePattern Pattern;
};

// Sum of the swings at time JD.
double SwingSum(const std::vector<Swing>& swings, double JDmid, double JD);

// The largest speed the boundary wind can have.
double FastestSourceSpeed(const SourceParameters& p);

// Latitude of the neutral line at Carrington longitude Lng and time JD.
double NeutralLineLatitude(const SourceParameters& p, double Lng, double JD);

// The wind leaving the boundary at (Lng, Lat) at time JD.
SourceState SourceWind(const SourceParameters& p, double Lng, double Lat, double JD);

// Angular distance (degrees) between two directions given by longitude and
// latitude in degrees.
double AngularDistance(double Lng1, double Lat1, double Lng2, double Lat2);

}  // namespace scintomo::synth

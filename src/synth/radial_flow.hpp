// The synthetic solar wind between the inner boundary and 3.2 AU: radial,
// pressureless flow along rays fixed in inertial space.
//
// The wind leaves the boundary sphere (radius Rin) radially and then moves
// without forces, so that slow and fast wind on one ray meet: where fast wind
// overtakes slow wind the plasma piles up and moves on with the mass-weighted
// mean speed (mass and momentum are conserved). This is the stream
// interaction of the model. Each ray is an independent one-dimensional flow
//
//   dM/dt + d(M V)/dr = 0,   d(M V)/dt + d(M V^2)/dr = 0,   M = n r^2,
//
// solved by first-order upwind finite volumes (the flow is always outward),
// fed at the boundary by the source wind below the ray's foot point, which
// sweeps through Carrington longitude as the Sun turns under the ray.
//
// A ray is fixed by its heliographic latitude and its inertial longitude
// Psi = Carrington longitude + Omega (JD - JDref), Omega the sidereal
// rotation rate 360/25.38 deg/day of the Carrington system: a direction fixed
// in space keeps its Psi while its Carrington longitude decreases.
//
// Speed and n r^2 between rays, cells and time steps are interpolated
// linearly in Psi, latitude and distance, and taken at the nearest time step.
#pragma once

#include <cstddef>
#include <vector>

#include "synth/solar_wind_source.hpp"

namespace scintomo::synth {

inline constexpr double kCarringtonRate = 360.0 / 25.38;  // deg/day, sidereal
inline constexpr double kKmsToAuPerDay = 86400.0 / 1.495978707e8;

// A place and time at which the wind is wanted, and the wind found there.
struct WindSample {
  double JD = 0.0;    // time
  double Psi = 0.0;   // inertial longitude, degrees
  double Lat = 0.0;   // heliographic latitude, degrees
  double R = 0.0;     // heliocentric distance, AU
  double V = 0.0;     // out: speed, km/s
  double N = 0.0;     // out: density, cm^-3
};

struct FlowGrid {
  double Rin = 0.05;    // inner boundary, AU
  double Rout = 3.2;    // outer edge, AU
  double dR = 0.03;     // cell size, AU
  double dPsi = 3.0;    // ray spacing in inertial longitude, degrees
  double dLat = 3.0;    // ray spacing in latitude, degrees
  double Courant = 0.9; // time step as a fraction of the cell crossing time of the fastest wind
};

class RadialFlow {
 public:
  // JDref fixes the zero of Psi; Vmax is the largest speed the boundary can
  // give (the time step is set by it).
  RadialFlow(const FlowGrid& grid, const SourceParameters& source, double JDref, double Vmax);

  // Runs the flow from JDstart to the time of the last sample and fills the
  // speed and density of every sample. The flow starts from the wind of
  // JDstart carried out ballistically, so JDstart should lie two or three
  // weeks before the first sample for the outer heliosphere to be settled.
  void Run(double JDstart, std::vector<WindSample>& samples);

  // Inertial longitude of Carrington longitude Lng at time JD.
  double Psi(double Lng, double JD) const;
  // Carrington longitude of inertial longitude Psi at time JD, in [0, 360).
  double CarringtonLongitude(double Psi, double JD) const;

  double TimeStep() const { return dt_; }

 private:
  void Initialise(double JD);
  void Step(double JD);
  void Sample(WindSample& s) const;
  std::size_t Cell(int iPsi, int iLat, int iR) const {
    return (static_cast<std::size_t>(iLat) * nPsi_ + iPsi) * nR_ + iR;
  }

  FlowGrid g_;
  SourceParameters source_;
  double JDref_;
  double dt_;
  int nPsi_, nLat_, nR_;
  std::vector<double> M_, P_;  // mass n r^2 and momentum n r^2 V of each cell
};

}  // namespace scintomo::synth

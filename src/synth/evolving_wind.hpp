// The evolving wind of a span of Carrington rotations, drawn at random from
// a seed: the neutral line's warp swings in amplitude and longitude over
// months, coronal holes open and close, and mass ejections leave at random
// times (a Poisson process), most of them within reach of the Earth.
//
// The changes are slow enough that the wind of one rotation resembles the
// one before it (27-day recurrence is a fair forecast) and fast enough that
// it is never the same (recurrence is not perfect): the warp changes by some
// 5 degrees of latitude and 10 to 20 degrees of longitude per rotation, a
// hole lives two to four rotations, and an ejection leaves every nine days
// on average.
#pragma once

#include <cstdint>
#include <functional>

#include "synth/solar_wind_source.hpp"

namespace scintomo::synth {

struct EvolutionSettings {
  double JDbeg = 0.0, JDend = 0.0;  // interval in which holes and ejections may appear
  std::uint64_t Seed = 1;
  bool bMassEjections = true;
  double EjectionEvery = 9.0;  // mean days between ejections
};

// Fills the swings, holes and ejections of p (whose JDmid must be set) for
// the interval. EarthLngLat gives the Earth's Carrington longitude and
// heliographic latitude at a time, so that ejections can be aimed near it.
void DrawEvolvingWind(SourceParameters& p, const EvolutionSettings& e,
                      const std::function<void(double JD, double& Lng, double& Lat)>& EarthLngLat);

}  // namespace scintomo::synth

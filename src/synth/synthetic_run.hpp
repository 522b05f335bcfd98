// A set of synthetic observations of a known solar wind for one Carrington
// rotation, or for a span of rotations in which the wind evolves: Nagoya
// and Ooty IPS yearly files, an ACE level 2 hourly file at Earth, and the
// truth along Earth's path and at one map time per rotation.
//
// Files written under the output directory (which must not hold them yet):
//   nagoya/daily/nagoya.YYYY    Nagoya velocity and g-level records
//   ooty/daily/ooty.YYYY        Ooty velocity and g-level records
//   insitu/swace_YYYY.hravg     ACE level 2 hourly speed and density at Earth
//   truth/earth.txt             the wind at Earth every hour
//   truth/source_map.txt        the wind on the sphere at MapDistance at the map time
//   truth/ecliptic.txt          the wind in the plane of Earth's heliographic
//                               latitude out to 3 AU at the map time
// The observations cover the Earth times from 16 days before the start of
// the rotation to 36 days after it; the map time is the middle of the
// rotation. The same seed gives the same files.
//
// A span (RotationCount >= 1) covers the rotations Rotation ...
// Rotation + RotationCount - 1 with the evolving wind of evolving_wind.hpp
// (its swings, holes and ejections drawn from the seed): the observations
// run from 16 days before the start of the first rotation to 36 days after
// the start of the last, truth/earth.txt covers the same times, and the
// maps are written once per rotation at its middle, as
// truth/source_map_RRRR.txt and truth/ecliptic_RRRR.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth/ips_signal.hpp"
#include "synth/radial_flow.hpp"

namespace scintomo::synth {

struct SyntheticSettings {
  int Rotation = 2070;            // Carrington rotation (the first of a span)
  int RotationCount = 0;          // 0: one rotation of the demonstration wind; n: a span of n with an evolving wind
  double EjectionEvery = 9.0;     // span: mean days between mass ejections
  std::uint64_t Seed = 1;         // noise seed
  double NoiseV = 0.03;           // relative noise of IPS velocities
  double NoiseG = 0.05;           // relative noise of g-levels
  double NoiseInsitu = 0.02;      // relative noise of in-situ speed and density
  double MapDistance = 0.0698;    // distance of the truth source map, AU (15 solar radii)
  double DaysBefore = 16.0, DaysAfter = 36.0;  // observed interval around the rotation start
  bool bMassEjection = true;
  // A uniform wind instead of the demonstration wind: UniformSpeed
  // everywhere and the density DEN1AU (1/r)^2, no mass ejection. Its IPS
  // velocities lie below UniformSpeed (the observed component is across the
  // line of sight) and its g-levels are 1.
  bool bUniformWind = false;
  double UniformSpeed = 400.0;
  // A checkerboard or spike source wind for resolution tests (its JD0 is
  // set to the start of the rotation); written to truth/pattern.txt.
  SourcePattern Pattern;
  // The share of the planned lines of sight that are observed (drawn at
  // random from the seed), for tests of coverage.
  double KeepFraction = 1.0;
  IpsPowers Powers;
  FlowGrid Grid;
  std::string OutDir;
};

// One file written and the number of records (lines of data) in it.
struct WrittenFile {
  std::string path;
  int records = 0;
};

// Makes the whole set. Returns the files written; a file that exists already
// stops the generation before anything is written (the message says which).
std::vector<WrittenFile> MakeSyntheticSet(const SyntheticSettings& s);

}  // namespace scintomo::synth

// Spacecraft positions from piecewise osculating elements (Ulysses, STEREO A
// and B, MESSENGER) and from the tabulated perihelia of Helios 1 and 2.
#include <array>
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "time/calendar.hpp"
#include "time/kepler.hpp"
#include "time/orbit_elements.hpp"
#include "time/orbits.hpp"

namespace scintomo {
namespace {

// Position from the element set whose interval (begin, end] holds the time.
void SpacecraftOrbit(const SpacecraftOrbitTable& table, int iYr, float Doy,
                     std::span<float, 3> Pos, std::span<float, 5> Vel) {
  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);

  const std::size_t nSets = table.sets.size();
  std::size_t set = nSets;
  for (std::size_t s = 0; s < nSets; ++s) {
    if (table.begin[s] < JD && JD <= table.end[s]) {
      set = s;
      break;
    }
  }
  if (set == nSets) {
    int code = 2;                                   // in a gap between sets
    if (!(JD > table.begin[0])) code = 1;           // before the first set
    else if (JD > table.end[nSets - 1]) code = table.afterLast;
    Say(table.name, "E", "time", "invalid (" + std::to_string(code) + ")");
    return;
  }

  // The mean anomaly is zero at perihelion: mean longitude at the epoch and
  // longitude of perihelion are both node + argument of perihelion.
  const SpacecraftElements& el = table.sets[set];
  const float perihelion = static_cast<float>(el.node + el.omega);
  const std::array<float, 6> elements = {static_cast<float>(el.a), static_cast<float>(el.e),
                                         static_cast<float>(el.i), static_cast<float>(el.node),
                                         perihelion, perihelion};
  KeplerOrbit(JD - el.JDperihelion, 1.0f, 0.0f, elements, Pos, Vel);
}

}  // namespace

void UlyssesOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel) {
  SpacecraftOrbit(UlyssesElements(), iYr, Doy, Pos, Vel);
}

void StereoAOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel) {
  SpacecraftOrbit(StereoAElements(), iYr, Doy, Pos, Vel);
}

void StereoBOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel) {
  SpacecraftOrbit(StereoBElements(), iYr, Doy, Pos, Vel);
}

void MessengerOrbit(int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel) {
  SpacecraftOrbit(MessengerElements(), iYr, Doy, Pos, Vel);
}

void HOSOrbit(int iProbe, int iYr, float Doy, float& R, float& Lng, float& Vr, float& Vt) {
  if (iProbe != 1 && iProbe != 2)
    Say("HOSOrbit", "E", "Stop", "HOSOrbit: invalid Helios probe " + std::to_string(iProbe));

  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);
  const double d = JD - 2440000.0;

  // Nearest tabulated perihelion; a later one replaces an earlier only when
  // strictly nearer.
  const HeliosElements& probe = HeliosProbe(iProbe);
  int nearest = 0;
  for (int p = 1; p < probe.NPER; ++p)
    if (std::fabs(d - probe.JDPER[p]) < std::fabs(d - probe.JDPER[nearest])) nearest = p;

  const float perihelion = probe.PERLNG[nearest];
  const std::array<float, 6> elements = {probe.AA, probe.EE, 0.0f, 0.0f, perihelion, perihelion};
  std::array<float, 3> Pos{};
  std::array<float, 5> Vel{};
  KeplerOrbit(d - probe.JDPER[nearest], 1.0f, 0.0f, elements, Pos, Vel);
  R = Pos[2];
  Lng = Pos[0];
  Vr = Vel[4];
  Vt = Vel[3];
}

}  // namespace scintomo

// Planet positions from mean elements at J2000.0 and their secular rates.
#include <array>
#include <string>

#include "report/say.hpp"
#include "time/calendar.hpp"
#include "time/kepler.hpp"
#include "time/orbit_elements.hpp"
#include "time/orbits.hpp"

namespace scintomo {

// Advances planet iPlanet's J2000.0 mean elements to the date and passes them to KeplerOrbit. T
// comes from the decimal year that Julian with ID 20 returns, in Julian centuries. Each element
// moves linearly by its rate times T, and the arcsecond rates are divided by 3600. The mean
// longitude also gains NREVS whole turns per century. Tau is zero because L already holds the
// date's value.
void PlanetOrbit(int iPlanet, int iYr, float Doy, std::span<float, 3> Pos, std::span<float, 5> Vel) {
  if (iPlanet < 1 || iPlanet > kPlanets)
    Say("PlanetOrbit", "E", "Stop", "PlanetOrbit: invalid planet number " + std::to_string(iPlanet));

  double day = 0.0, Yr = 0.0;
  Julian(20, iYr, Doy, day, Yr);
  const double T = (Yr - 2000.0) / 100.0;  // Julian centuries since J2000.0

  const PlanetElements& EE = PlanetEE(iPlanet);
  const PlanetRates& DEE = PlanetDEE(iPlanet);
  double L = EE.L + DEE.dL / 3600.0 * T;
  L += 360.0 * DEE.NREVS * T;
  const std::array<float, 6> elements = {
      static_cast<float>(EE.a + DEE.da * T),
      static_cast<float>(EE.e + DEE.de * T),
      static_cast<float>(EE.i + DEE.di / 3600.0 * T),
      static_cast<float>(EE.node + DEE.dnode / 3600.0 * T),
      static_cast<float>(EE.perihelion + DEE.dperihelion / 3600.0 * T),
      static_cast<float>(L)};
  KeplerOrbit(0.0, 1.0f, static_cast<float>(1.0 / DEE.INVMASS), elements, Pos, Vel);
}

}  // namespace scintomo

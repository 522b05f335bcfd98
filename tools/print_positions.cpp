// Prints positions computed by the program, for comparison with other
// ephemerides by hand (tools/check_positions.py reads its output).
//
//   scintomo_positions helio CODE JD0 JD1 STEP
//       heliographic (Carrington) longitude, latitude (deg) and distance (AU)
//       of body CODE from ExtractPositionn8, every STEP days from JD0 to JD1
//   scintomo_positions planet CODE JD0 JD1 STEP
//       ecliptic longitude, latitude and distance of planet CODE (1-9) from
//       PlanetOrbit, referred to the ecliptic and equinox of J2000.0
//   scintomo_positions set CRAFT SET JD
//       ecliptic position at JD on element set SET (1-based) of CRAFT
//       (ulysses, stereoa, stereob, messenger), also outside the set's interval
//
// Each output line: JD, the three numbers. Times are Julian Days (UT).
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "time/calendar.hpp"
#include "time/extract_position.hpp"
#include "time/kepler.hpp"
#include "time/orbit_elements.hpp"
#include "time/orbits.hpp"

namespace {

using namespace scintomo;

int Usage() {
  std::fputs(
      "usage: scintomo_positions helio|planet CODE JD0 JD1 STEP\n"
      "       scintomo_positions set ulysses|stereoa|stereob|messenger SET JD\n",
      stderr);
  return 1;
}

void PrintSeries(bool helio, int code, double JD0, double JD1, double step) {
  if (!(step > 0.0)) return;
  for (long k = 0; JD0 + static_cast<double>(k) * step <= JD1; ++k) {
    const double JD = JD0 + static_cast<double>(k) * step;
    int iYr = 0;
    double Doy = 0.0, Yr = 0.0, day = JD;
    Julian8(1, iYr, Doy, day, Yr);
    std::array<float, 3> pos{};
    if (helio) {
      ExtractPositionn8(code, iYr, Doy, pos);
    } else {
      std::array<float, 5> vel{};
      PlanetOrbit(code, iYr, static_cast<float>(Doy), pos, vel);
    }
    std::printf("%.5f %.5f %.5f %.7f\n", JD, pos[0], pos[1], pos[2]);
  }
}

int PrintSetPosition(std::string_view craft, int set, double JD) {
  const SpacecraftOrbitTable* table = craft == "ulysses"     ? &UlyssesElements()
                                      : craft == "stereoa"   ? &StereoAElements()
                                      : craft == "stereob"   ? &StereoBElements()
                                      : craft == "messenger" ? &MessengerElements()
                                                             : nullptr;
  if (!table || set < 1 || set > static_cast<int>(table->sets.size())) return Usage();
  // The same elements the spacecraft routines pass: mean anomaly zero at
  // perihelion.
  const SpacecraftElements& el = table->sets[static_cast<std::size_t>(set - 1)];
  const float perihelion = static_cast<float>(el.node + el.omega);
  const std::array<float, 6> elements = {static_cast<float>(el.a), static_cast<float>(el.e),
                                         static_cast<float>(el.i), static_cast<float>(el.node),
                                         perihelion, perihelion};
  std::array<float, 3> pos{};
  std::array<float, 5> vel{};
  KeplerOrbit(JD - el.JDperihelion, 1.0f, 0.0f, elements, pos, vel);
  std::printf("%.5f %.5f %.5f %.7f\n", JD, pos[0], pos[1], pos[2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view mode = argv[1];
  if ((mode == "helio" || mode == "planet") && argc == 6) {
    const int code = std::atoi(argv[2]);
    if (code < 1 || code > (mode == "helio" ? kBodyCodes : kPlanets)) return Usage();
    PrintSeries(mode == "helio", code, std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
    return 0;
  }
  if (mode == "set" && argc == 5) return PrintSetPosition(argv[2], std::atoi(argv[3]), std::atof(argv[4]));
  return Usage();
}

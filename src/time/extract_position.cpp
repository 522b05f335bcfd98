// Body-code dispatch to the position routines, rotated to heliographic
// coordinates.
#include "time/extract_position.hpp"

#include <array>
#include <string>

#include "report/say.hpp"
#include "time/calendar.hpp"
#include "time/ecliptic.hpp"
#include "time/orbits.hpp"
#include "time/precession.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {
namespace {

std::string_view Abbreviation(std::string_view table, int iBody) {
  if (iBody < 1 || iBody > kBodyCodes) return "  ";
  return table.substr(static_cast<std::size_t>(2 * iBody - 2), 2);
}

// The planets' mean elements and the element sets of Ulysses, STEREO A and B
// and MESSENGER are referred to the ecliptic and equinox of J2000.0; the
// heliographic rotation needs the ecliptic and equinox of date.
void PrecessToDate(int iYr, double Doy, std::span<float, 3> Pos) {
  double JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  double lng = Pos[0], lat = Pos[1];
  EclipticJ2000ToDate((JD - 2451545.0) / 36525.0, lng, lat);
  Pos[0] = static_cast<float>(lng);
  Pos[1] = static_cast<float>(lat);
}

}  // namespace

std::string_view BodyAbbreviation(int iBody) { return Abbreviation(kBodyAbbreviations, iBody); }

std::string_view BodyAbbreviationUpper(int iBody) {
  return Abbreviation(kBodyAbbreviationsUpper, iBody);
}

void ExtractPositionn8(int iBody, int iYr, double Doy, std::span<float, 3> Pos) {
  if (iBody < 1 || iBody > kBodyCodes)
    Say("ExtractPositionn8", "E", "Stop", "ExtractPositionn8: invalid body code " + std::to_string(iBody));

  const float doy = static_cast<float>(Doy);
  std::array<float, 5> Vel{};
  switch (iBody) {
    case 3: {
      // The Earth is opposite the geocentric Sun (longitude not reduced).
      double lng = 0.0, lat = 0.0, R = 0.0;
      SunNewcomb8(0, iYr, Doy, lng, lat, R);
      Pos[0] = static_cast<float>(lng + 180.0);
      Pos[1] = static_cast<float>(-lat / 3600.0);
      Pos[2] = static_cast<float>(R);
      break;
    }
    case 10: UlyssesOrbit(iYr, doy, Pos, Vel); break;
    case 13: StereoAOrbit(iYr, doy, Pos, Vel); break;
    case 14: StereoBOrbit(iYr, doy, Pos, Vel); break;
    case 15: MessengerOrbit(iYr, doy, Pos, Vel); break;
    case 11:
    case 12: {
      float R = 0.0f, Lng = 0.0f, Vr = 0.0f, Vt = 0.0f;
      HOSOrbit(iBody - 10, iYr, doy, R, Lng, Vr, Vt);
      Pos[0] = Lng;
      Pos[1] = 0.0f;
      Pos[2] = R;
      break;
    }
    default: PlanetOrbit(iBody, iYr, doy, Pos, Vel); break;
  }
  // Newcomb's Sun is referred to the ecliptic of date already. The Helios
  // perihelion longitudes are used as tabulated: their equinox is not known.
  if (iBody != 3 && iBody != 11 && iBody != 12) PrecessToDate(iYr, Doy, Pos);
  ECLIPTIC_HELIOGRAPHIC8(0, iYr, Doy, Pos[0], Pos[1]);
}

}  // namespace scintomo

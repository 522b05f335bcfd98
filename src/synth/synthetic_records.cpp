// Nagoya, Ooty and ACE level 2 records of the synthetic observations,
// written through the record engine in the layouts the readers take.
#include "synth/synthetic_records.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "console/record_format.hpp"
#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "time/calendar.hpp"

namespace scintomo::synth {
namespace {

// Degrees to (whole, minutes, seconds), every part carrying the sign.
std::array<std::int32_t, 3> Sexagesimal(double x) {
  // Rounding all of |x| to whole seconds first lets carries pass upward: 10.99999 gives 39600 s
  // and so {11, 0, 0}, never 10 59 60; -1.5 gives {-1, -30, 0}.
  const std::int64_t total = std::llround(std::fabs(x) * 3600.0);
  const std::int32_t sign = x < 0.0 ? -1 : 1;
  return {sign * static_cast<std::int32_t>(total / 3600),
          sign * static_cast<std::int32_t>((total / 60) % 60),
          sign * static_cast<std::int32_t>(total % 60)};
}

std::int32_t Nearest(double x) { return static_cast<std::int32_t>(std::lround(x)); }

}  // namespace

RecordTime RecordTimeOf(double JD) {
  RecordTime t;
  double Doy = 0.0;
  JDToYearDoy(JD, t.iYr, Doy);
  // The integer part of the day of year is the day and the fraction becomes UT hours: Doy 45.75
  // gives iDoy 45 and Hours 18.
  t.iDoy = static_cast<int>(std::floor(Doy));
  t.Hours = (Doy - t.iDoy) * 24.0;
  std::string cMon;
  DATE_DOY(1, t.iYr, cMon, t.iMon, t.iDay, t.iDoy);
  return t;
}

std::string NagoyaLine(const std::string& source, const RecordTime& t, Vec3 P, Vec3 Earth,
                       double PLat, double PRotation, int V, int dV, double G) {
  static const RecordFormat format(kNagoyaFormat);
  double pLng = 0.0, pLat = 0.0, eLng = 0.0, eLat = 0.0;
  Direction(P, pLng, pLat);
  Direction(Earth, eLng, eLat);
  // remainder keeps the longitude difference from Earth within ±180: P at 350 and Earth at 10 give
  // -20, not 340.
  double dLng = std::remainder(pLng - eLng, 360.0);
  const std::int32_t rotation = static_cast<std::int32_t>(std::floor(PRotation));
  // Carrington longitude falls as a rotation proceeds, so PRotation 2070.25 gives rotation 2070
  // and longitude 270; a fraction of 0 gives 360 rather than 0.
  std::int32_t carringtonLng = Nearest(360.0 * (1.0 - (PRotation - rotation)));
  std::string line;
  format.WriteFrom(line, source, static_cast<std::int32_t>(t.iYr % 100), static_cast<std::int32_t>(t.iMon),
                   static_cast<std::int32_t>(t.iDay), static_cast<float>(t.Hours),
                   static_cast<float>(Norm(P)), Nearest(pLat), Nearest(dLng), Nearest(PLat),
                   carringtonLng, rotation, static_cast<std::int32_t>(V),
                   static_cast<std::int32_t>(dV), static_cast<float>(G));
  return line;
}

std::string OotyLine(const std::string& source, const RecordTime& t, double RA, double Dec,
                     double Elong, int V, double G) {
  static const RecordFormat format(kOotyFormat);
  const std::array<std::int32_t, 3> ra = Sexagesimal(RA / 15.0), dec = Sexagesimal(Dec);
  std::string line;
  // The year is written as years since 2000, and the sexagesimal RA and Dec fill both coordinate
  // groups of the layout. The remaining constants are the same for every observation.
  format.WriteFrom(line, static_cast<std::int32_t>(t.iYr - 2000), static_cast<std::int32_t>(t.iMon),
                   static_cast<std::int32_t>(t.iDay), static_cast<float>(t.Hours), source, ra, dec,
                   ra, dec, static_cast<float>(Elong), 0.1f, static_cast<std::int32_t>(V), 20.0f,
                   0.0f, static_cast<float>(G));
  return line;
}

std::string AceLevel2Line(int iYr, int iDoy, int iHour, double N, double V) {
  static const RecordFormat format("(I4,2I4,10X,E12.4,24X,E12.4)");
  std::string line;
  format.WriteFrom(line, static_cast<std::int32_t>(iYr), static_cast<std::int32_t>(iDoy),
                   static_cast<std::int32_t>(iHour), static_cast<float>(N), static_cast<float>(V));
  return line;
}

}  // namespace scintomo::synth

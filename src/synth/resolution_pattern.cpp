// Checkerboard and spike source winds of the resolution tests.
#include "synth/resolution_pattern.hpp"

#include <algorithm>
#include <cmath>

#include "synth/solar_wind_source.hpp"
#include "time/degrees.hpp"

namespace scintomo::synth {

double PatternSign(const SourcePattern& p, double Lng, double Lat, double JD) {
  if (p.Kind == PatternKind::Spike)
    return AngularDistance(Lng, Lat, p.SpikeLng, p.SpikeLat) <= 0.5 * p.CellLat ? 1.0 : 0.0;
  // Longitude 360 is longitude 0, and the pole belongs to the cell below it.
  const auto i = static_cast<long>(std::floor(Mod360(Lng) / p.CellLng));
  const auto j = static_cast<long>(std::floor((std::min(Lat, 90.0 - 1e-9) + 90.0) / p.CellLat));
  const auto k = p.CellDays > 0.0 ? static_cast<long>(std::floor((JD - p.JD0) / p.CellDays)) : 0L;
  return (i + j + k) % 2 == 0 ? 1.0 : -1.0;
}

}  // namespace scintomo::synth

// Source winds of known pattern for resolution tests: a checkerboard of
// fast, thin and slow, dense cells in Carrington longitude, latitude and
// time, or a single fast, thin spike on a uniform wind.
//
// A checkerboard cell (i, j, k) holds
//   i = floor(Lng / CellLng), j = floor((Lat + 90) / CellLat),
//   k = floor((JD - JD0) / CellDays)  (k = 0 when CellDays is 0),
// and the sign s = +1 when i + j + k is even, -1 when odd. Its wind is
//   V = Vmean + s dV,   N1AU = Nmean (1 - s dN),
// so fast cells are thin and slow ones dense, as in the real wind. A spike
// is a round cap of radius CellLat / 2 around (SpikeLng, SpikeLat) with
// V = Vmean + dV and N1AU = Nmean (1 - dN), on Vmean and Nmean elsewhere.
// Cell edges are sharp: the reconstruction's filters, not the pattern,
// should set what is recovered.
#pragma once

namespace scintomo::synth {

enum class PatternKind { None, Checkerboard, Spike };

struct SourcePattern {
  PatternKind Kind = PatternKind::None;
  double CellLng = 30.0, CellLat = 30.0;  // degrees
  double CellDays = 0.0;                  // 0: the same pattern at all times
  double JD0 = 0.0;                       // start of the time cells
  double Vmean = 450.0, dV = 150.0;       // km/s
  double Nmean = 5.0, dN = 0.4;           // cm^-3 at 1 AU, relative change
  double SpikeLng = 180.0, SpikeLat = 0.0;
};

// The pattern's sign at a place and time: +1 fast and thin, -1 slow and
// dense (checkerboard); 1 inside the spike and 0 outside it.
double PatternSign(const SourcePattern& p, double Lng, double Lat, double JD);

}  // namespace scintomo::synth

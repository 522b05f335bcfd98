// Write3D_infotd3D, Write3D_infotd3Dm, Write3D_infotd3Dmm: the volume series
// on the grid of the source maps.
#include "output/write3d.hpp"

#include <algorithm>
#include <vector>

#include "report/say.hpp"
#include "console/text.hpp"
#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"
#include "output/t3d_write.hpp"
#include "output/write3d_trace.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo {
namespace {

using write3d_detail::PackedMaps;
using write3d_detail::Scaled;
using write3d_detail::Traced;
using write3d_detail::VolumeTrace;

// Chooses whether ComputeVolume multiplies the traced density by RRS^2 before storing it in D3D;
// the time-dependent D3DT gets the (RRS/r)^2 fall-off in either case and never this factor.
enum class Density {
  Normalised,  // the file's density times RRS^2 (Write3D_infotd3D, ...3Dmm)
  Plain,       // fD * D0 (Write3D_infotd3Dm)
};

// Whether the series keeps the shifts of its points (see SeriesInTime).
bool KeepsShifts(const SeriesInTime& s) { return s.XC3DT.data() != nullptr; }

// Every output time of the time-dependent arrays set to the bad value.
void ClearSeries(const SeriesInTime& s, int nOut) {
  const float bad = BadR4();
  const bool shifts = KeepsShifts(s);
#pragma omp parallel for schedule(static)
  // Each iteration touches only output time m of every array, and the time index is the slowest
  // one, so a slice is one contiguous run and the threads never share cells.
  for (int m = 1; m <= nOut; ++m) {
    s.TT3D[static_cast<std::size_t>(m - 1)] = bad;
    if (shifts) {
      const int points = s.XC3DT.extent(0) * s.XC3DT.extent(1) * s.XC3DT.extent(2) * s.XC3DT.extent(3);
      std::fill_n(s.XC3DT.at(1, 1, 1, 1, m), points, bad);
    }
    std::fill_n(s.V3DT.at(1, 1, 1, m), s.V3DT.extent(0) * s.V3DT.extent(1) * s.V3DT.extent(2), bad);
    std::fill_n(s.D3DT.at(1, 1, 1, m), s.D3DT.extent(0) * s.D3DT.extent(1) * s.D3DT.extent(2), bad);
  }
}

// One volume at time t (time bin range [B, E]) and output index m.
void ComputeVolume(const SeriesInput& in, const PackedMaps& maps, Density density, double t, float B, float E, int m,
                   SeriesVolume& out, const SeriesInTime* series) {
  const float RRS2 = in.RRS * in.RRS;
  // In modes -1 and 1, D3D beyond level 11 is scaled by 10/(k - 1): level 12 by 10/11, level 21 by
  // 0.5; at level 11 the factor would be exactly 1, so the scaling starts without a jump.
  const bool farScaling = in.iMode == -1 || in.iMode == 1;
  std::vector<float> x, theta, r;
  for (int n = 1; n <= in.nLng; ++n) x.push_back(LngXC(n, B, E, in.nLng));
  for (int l = 1; l <= in.nLat; ++l) theta.push_back(LatDeg(l, in.nLat));
  for (int k = 1; k <= in.nRad; ++k) r.push_back(LevelDistance(k, in.RRS, in.dR));
  const VolumeTrace trace(in, t, B, E, x, theta, r, maps);
#pragma omp parallel
  {
    std::vector<Traced> row(static_cast<std::size_t>(in.nLng));  // one row of longitudes traced at once
    std::vector<float> fD0Row(row.size());                        // the row's fD * D0 (or bad)
#pragma omp for schedule(dynamic)  // levels differ in cost; each writes its own cells
    for (int k = 1; k <= in.nRad; ++k) {
      const float rk = r[static_cast<std::size_t>(k - 1)];
      // Fall-off of D3DT with distance: at r = 2 RRS, q = 0.25.
      const float q = (in.RRS / rk) * (in.RRS / rk);
      for (int l = 1; l <= in.nLat; ++l) {
        // Fills each longitude of the row with its shifts, change factors and source-map values,
        // from 0-based latitude and level indices.
        trace.Row(l - 1, k - 1, 0, in.nLng, row.data());
        // The row in every array, longitude the fastest index of each.
        float* V = out.V3D.at(1, l, k);
        float* D = out.D3D.at(1, l, k);
        for (int n = 0; n < in.nLng; ++n) {
          const Traced& p = row[static_cast<std::size_t>(n)];
          // source[0] is the density map and source[1] the velocity map, in the order sources
          // lists them in Series; fD0 is kept per longitude because the series loop below needs it
          // without the RRS^2 and far-scaling factors.
          const float fD0 = fD0Row[static_cast<std::size_t>(n)] = Scaled(p.fD, p.source[0]);
          // A bad value is passed on unscaled so that it still equals the bad value.
          const float d = IsBad(fD0) || density == Density::Plain ? fD0 : fD0 * RRS2;
          V[n] = Scaled(p.fV, p.source[1]);
          D[n] = farScaling && k >= 12 && !IsBad(d) ? d * 10.0f / static_cast<float>(k - 1) : d;
        }
        if (k == 1) {  // the source surface: no distance scaling there
          std::copy(V, V + in.nLng, out.VM.at(1, l));
          std::copy(D, D + in.nLng, out.DM.at(1, l));
        }
        if (series == nullptr) continue;
        float* VT = series->V3DT.at(1, l, k, m);
        float* DT = series->D3DT.at(1, l, k, m);
        for (int n = 0; n < in.nLng; ++n) {
          const float fD0 = fD0Row[static_cast<std::size_t>(n)];
          VT[n] = V[n];
          // Density of the series: fD * D0 with the fall-off q only.
          DT[n] = IsBad(fD0) ? fD0 : fD0 * q;
        }
        if (!KeepsShifts(*series)) continue;
        float* XC = series->XC3DT.at(1, 1, l, k, m);
        const int shifts = series->XC3DT.extent(0);  // s1, s2, s1 of a point
        for (int n = 0; n < in.nLng; ++n) {
          const Traced& p = row[static_cast<std::size_t>(n)];
          // Each longitude holds its shifts consecutively; the stored triple is s1, s2, s1, so the
          // third shift s[2] of the trace is not kept.
          float* s = XC + static_cast<std::ptrdiff_t>(n) * shifts;
          s[0] = p.s[0];
          s[1] = p.s[1];
          s[2] = p.s[0];
        }
      }
    }
  }
}

void Series(const char* name, const SeriesInput& in, Density density, bool null, SeriesVolume& out,
            const SeriesInTime* series) {
  const int nOut = in.nTim * (in.nSub + 1);
  if (series != nullptr) {
    if (nOut > static_cast<int>(series->TT3D.size()) || nOut > series->V3DT.extent(3) ||
        (KeepsShifts(*series) && nOut > series->XC3DT.extent(4))) {
      Say(name, "E", "NT3D", "room for " + std::to_string(series->TT3D.size()) + " output times, " +
                                 std::to_string(nOut) + " needed");
      return;
    }
    // Cleared first, so times where no volume is computed stay bad.
    ClearSeries(*series, nOut);
  }
  if (!null) {
    if (in.iMode >= 0) T3D_fill_global(write3d_detail::GlobalOf(in));
    T3D_set(38, 0.0f);
    T3D_set(39, 2.0f);
  }
  out.first = out.last = 0;
  // Density before velocity: the order ComputeVolume reads source[0] and source[1] in; PackedMaps
  // interleaves the maps once for all volumes.
  const float* sources[2] = {in.DMAP.data(), in.VMAP.data()};
  const PackedMaps maps(in, 2, sources);
  for (int i = 1; i <= in.nTim; ++i) {
    const double t0 = in.XCINTD[static_cast<std::size_t>(i - 1)];
    // E.g. boundaries 100 and 101 with nSub = 1: step 0.5, times 100 and 100.5; the next bin
    // supplies 101.
    const double step = (in.XCINTD[static_cast<std::size_t>(i)] - t0) / (in.nSub + 1);
    const float B = in.XCBE(1, i), E = in.XCBE(2, i);
    for (int j = 1; j <= in.nSub + 1; ++j) {
      const int m = (i - 1) * (in.nSub + 1) + j;
      const double t = t0 + (j - 1) * step;
      const float X = XMAP_SC_POS8(Earth8, in.iYr, t, in.nCar, in.JDCar);
      // TT3D takes a wider window than the volumes: with B = 2000, X = 2000.8 is recorded while
      // its arrays stay bad, and only X in (2001, 2002) gets a volume.
      if (series != nullptr && B + 0.75f < X && X < B + 2.0f) series->TT3D[static_cast<std::size_t>(m - 1)] = X;
      if (!(B + 1.0f < X && X < B + 2.0f)) continue;
      if (out.first == 0) out.first = m;
      out.last = m;
      // out is overwritten by each volume, so the file is written right after it.
      ComputeVolume(in, maps, density, t, B, E, m, out, series);
      if (in.iMode >= 0 && !null) {
        T3D_fill_time(i, X, B, E, X - 0.5f, X + 0.5f);  // time index: the map time of the file
        std::string prefix = in.cPrefix, file;
        T3D_write_nv(prefix, out.VM.flat(), out.DM.flat(), out.V3D.flat(), out.D3D.flat(), {}, file);
      }
    }
  }
}

}  // namespace

void Write3D_infotd3D(const SeriesInput& in, SeriesVolume& out, const SeriesInTime& series) {
  Series("Write3D_infotd3D", in, Density::Normalised, false, out, &series);
}

void Write3D_infotd3Dm(const SeriesInput& in, SeriesVolume& out) {
  Series("Write3D_infotd3Dm", in, Density::Plain, false, out, nullptr);
}

void Write3D_infotd3Dmm(const SeriesInput& in, SeriesVolume& out, const SeriesInTime& series) {
  Series("Write3D_infotd3Dmm", in, Density::Normalised, Trimmed(in.cPrefix) == "null", out, &series);
}

}  // namespace scintomo

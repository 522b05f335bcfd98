// Transfer of source maps between two time grids.
#include "tomography/map_transfer.hpp"

#include <cassert>
#include <cmath>
#include <cstddef>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr float kTol = 2.0e-5f;

void TransferMaps(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s,
                  int nLng, int nLat, int nTs, int nTt, float Const, View<const float, 3> Source,
                  View<float, 3> Target, std::span<float> Scratch) {
  assert(Scratch.size() >= static_cast<std::size_t>(nLng > nTs ? nLng : nTs));
  float* series = Scratch.data();

  // 1. Linear interpolation of every point's time series at the target times.
  for (int j = 1; j <= nLat; ++j) {
    for (int l = 1; l <= nLng; ++l) {
      for (int s = 1; s <= nTs; ++s) series[s - 1] = Source(l, j, s);
      for (int n = 1; n <= nTt; ++n) {
        const double t = NodeTime(n, T1t, T2t, nTt);
        const float p = static_cast<float>(TimeIndex(t, T1s, T2s, nTs));
        Target(l, j, n) = FLINT(-1, &nTs, series, &p, kTol);
      }
    }
  }
  if (Mode <= 0) return;

  // 2. Holes left: time-weighted mean of the source maps at the same
  //    Carrington variable.
  for (int j = 1; j <= nLat; ++j) {
    for (int n = 1; n <= nTt; ++n) {
      const double t = NodeTime(n, T1t, T2t, nTt);
      for (int l = 1; l <= nLng; ++l) {
        if (!IsBad(Target(l, j, n))) continue;
        const float xc = LngXC(l, XCBE, n, nLng);
        float sumW = 0.0f, sumWV = 0.0f;
        for (int s = 1; s <= nTs; ++s) {
          const double ts = NodeTime(s, T1s, T2s, nTs);
          const double dt = ts - t;
          // The source map's longitude range: that of the target map nearest in time.
          const int nn = NearestTimeIndex(ts, T1t, T2t, nTt);
          const float p = LngIndex(xc, XCBE, nn, nLng);
          const float v = FLINT(-1, &nLng, Source.at(1, j, s), &p, kTol);
          if (IsBad(v)) continue;
          const float a = static_cast<float>((Const * dt) * (Const * dt));
          if (!(a < 50.0f)) continue;
          if (Mode == 2 && std::fabs(dt) < 1.5) continue;
          const float w = std::exp(-a);
          sumW += w;
          sumWV += w * v;
        }
        Target(l, j, n) = sumW > 0.0f ? sumWV / sumW : BadR4();
      }
    }
  }
}

}  // namespace

void CopyVtoVDn(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s, int nLng,
                int nLat, int nTs, int nTt, float Const, View<const float, 3> VMAP,
                View<float, 3> VMAPD, std::span<float> Scratch) {
  TransferMaps(Mode, XCBE, T1t, T2t, T1s, T2s, nLng, nLat, nTs, nTt, Const, VMAP, VMAPD, Scratch);
}

void CopyDtoDVn(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s, int nLng,
                int nLat, int nTs, int nTt, float Const, View<const float, 3> DMAP,
                View<float, 3> DMAPV, std::span<float> Scratch) {
  TransferMaps(Mode, XCBE, T1t, T2t, T1s, T2s, nLng, nLat, nTs, nTt, Const, DMAP, DMAPV, Scratch);
}

}  // namespace scintomo

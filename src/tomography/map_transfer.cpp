// Transfer of source maps between two time grids.
#include "tomography/map_transfer.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

// Weight of source map s for target map n in the hole filling: exp(-(Const
// dt)^2) for source maps dt days away, 0 for maps left out ((Const dt)^2 at
// least 50, or in Mode 2 less than 1.5 days away). Row (n - 1) of nTs values.
std::vector<float> HoleWeights(int Mode, double T1t, double T2t, double T1s, double T2s, int nTs,
                               int nTt, float Const) {
  std::vector<float> weight(static_cast<std::size_t>(nTt) * nTs, 0.0f);
  for (int n = 1; n <= nTt; ++n) {
    const double t = NodeTime(n, T1t, T2t, nTt);
    for (int s = 1; s <= nTs; ++s) {
      const double dt = NodeTime(s, T1s, T2s, nTs) - t;
      const float a = static_cast<float>((Const * dt) * (Const * dt));
      if (!(a < 50.0f)) continue;
      if (Mode == 2 && std::fabs(dt) < 1.5) continue;
      weight[static_cast<std::size_t>(n - 1) * nTs + (s - 1)] = std::exp(-a);
    }
  }
  return weight;
}

void TransferMaps(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s,
                  int nLng, int nLat, int nTs, int nTt, float Const, View<const float, 3> Source,
                  View<float, 3> Target) {
  if (nLng < 1 || nLat < 1 || nTt < 1) return;
  if (nTs < 1) {  // no source map: every target value is a hole
    for (int n = 1; n <= nTt; ++n)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) Target(l, j, n) = BadR4();
    return;
  }
  const std::ptrdiff_t nPlane = static_cast<std::ptrdiff_t>(nLng) * nLat;
  // The cell of every target time in the source series.
  std::vector<LineCell> timeAt(static_cast<std::size_t>(nTt) + 1);
  for (int n = 1; n <= nTt; ++n)
    timeAt[n] = FLINT1Cell(nTs, static_cast<float>(TimeIndex(NodeTime(n, T1t, T2t, nTt), T1s, T2s, nTs)), kNodeTol);
  // Hole filling: weights of the source maps, and the cell of the Carrington
  // variable of every target longitude in the source map s, read over the
  // longitude range of the target map nearest in time to s.
  std::vector<float> weight;
  std::vector<LineCell> lngAt;
  if (Mode > 0) {
    weight = HoleWeights(Mode, T1t, T2t, T1s, T2s, nTs, nTt, Const);
    lngAt.resize(static_cast<std::size_t>(nTt) * nTs * nLng);
#pragma omp parallel for schedule(static)
    for (int n = 1; n <= nTt; ++n)
      for (int s = 1; s <= nTs; ++s) {
        const int nn = NearestTimeIndex(NodeTime(s, T1s, T2s, nTs), T1t, T2t, nTt);
        LineCell* c = lngAt.data() + (static_cast<std::size_t>(n - 1) * nTs + (s - 1)) * nLng;
        for (int l = 1; l <= nLng; ++l)
          c[l - 1] = FLINT1Cell(nLng, LngIndex(LngXC(l, XCBE, n, nLng), XCBE, nn, nLng), kNodeTol);
      }
  }

  // The latitude rows are independent: they run on OpenMP threads, each row's
  // sums formed in the same order whatever the thread count. Rows with many
  // holes cost more than the others, so they are handed out one at a time.
#pragma omp parallel for schedule(dynamic)
  for (int j = 1; j <= nLat; ++j) {
    // 1. Linear interpolation of every point's time series at the target times.
    for (int l = 1; l <= nLng; ++l) {
      const float* series = &Source(l, j, 1);
      for (int n = 1; n <= nTt; ++n) Target(l, j, n) = FLINT1At(timeAt[n], series, nPlane);
    }
    if (Mode <= 0) continue;

    // 2. Holes left: time-weighted mean of the source maps at the same
    //    Carrington variable.
    for (int n = 1; n <= nTt; ++n) {
      const float* w = weight.data() + static_cast<std::size_t>(n - 1) * nTs;
      for (int l = 1; l <= nLng; ++l) {
        if (!IsBad(Target(l, j, n))) continue;
        float sumW = 0.0f, sumWV = 0.0f;
        for (int s = 1; s <= nTs; ++s) {
          if (w[s - 1] == 0.0f) continue;
          const LineCell& c = lngAt[(static_cast<std::size_t>(n - 1) * nTs + (s - 1)) * nLng + (l - 1)];
          const float v = FLINT1At(c, &Source(1, j, s), 1);
          if (IsBad(v)) continue;
          sumW += w[s - 1];
          sumWV += w[s - 1] * v;
        }
        Target(l, j, n) = sumW > 0.0f ? sumWV / sumW : BadR4();
      }
    }
  }
}

}  // namespace

void CopyVtoVDn(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s, int nLng,
                int nLat, int nTs, int nTt, float Const, View<const float, 3> VMAP,
                View<float, 3> VMAPD) {
  TransferMaps(Mode, XCBE, T1t, T2t, T1s, T2s, nLng, nLat, nTs, nTt, Const, VMAP, VMAPD);
}

void CopyDtoDVn(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s, int nLng,
                int nLat, int nTs, int nTt, float Const, View<const float, 3> DMAP,
                View<float, 3> DMAPV) {
  TransferMaps(Mode, XCBE, T1t, T2t, T1s, T2s, nLng, nLat, nTs, nTt, Const, DMAP, DMAPV);
}

}  // namespace scintomo

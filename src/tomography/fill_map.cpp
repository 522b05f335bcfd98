// FillMapL, FillMaptn and FillWholeT: filling maps along Carrington longitude
// across rotations and from the other map times.
#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "tomography/fill.hpp"
#include "tomography/fill_list_output.hpp"
#include "tomography/grid.hpp"

namespace scintomo {
namespace {

// exp(-x^2), 0 once the exponent exceeds 50 (and for a non-finite x).
float GaussWeight(float x) {
  const float e = x * x;
  if (!(e <= 50.0f)) return 0.0f;
  return std::exp(-e);
}

// Mean of the valid values of row j; bad when the row holds none.
float RowMean(const View<float, 2>& map, int nLng, int j) {
  float sum = 0.0f;
  int count = 0;
  for (int l = 1; l <= nLng; ++l) {
    if (IsBad(map(l, j))) continue;
    sum += map(l, j);
    ++count;
  }
  return count > 0 ? sum / static_cast<float>(count) : BadR4();
}

// Pole rows (1 and nLat) set to their row mean: every point (mode 3), the
// valid points (4), or the points whose row-nLat/2+1 value is valid (5).
void FillPoleRows(int Mode, int nLng, int nLat, const View<float, 2>& map) {
  const int equator = nLat / 2 + 1;
  const int poles[2] = {1, nLat};
  for (int p = 0; p < (nLat > 1 ? 2 : 1); ++p) {
    const int j = poles[p];
    const float mean = RowMean(map, nLng, j);
    if (IsBad(mean)) continue;  // nothing to average: the row stays as it is
    for (int l = 1; l <= nLng; ++l) {
      const bool set = Mode == 3 || (Mode == 4 && !IsBad(map(l, j))) ||
                       (Mode == 5 && !IsBad(map(l, equator)));
      if (set) map(l, j) = mean;
    }
  }
}

// Weight of the same longitude k rotations away in FillMapL.
float RotationWeight(int k, int P, float Width) {
  return Width > 0.0f ? GaussWeight(static_cast<float>(k * P) / Width) : 0.0f;
}

// Rotations in a map from XCbeg to XCend, and grid steps per rotation.
void Rotations(float XCbeg, float XCend, int nLng, int& R, int& P) {
  R = static_cast<int>(XCend + 0.1f - XCbeg);
  if (R < 1) R = 1;
  P = nLng / R;
}

// True when FillMapL gives every other rotation within the map a weight.
bool EveryRotationWeighs(float XCbeg, float XCend, int nLng, float Width) {
  int R = 0, P = 0;
  Rotations(XCbeg, XCend, nLng, R, P);
  if (P < 1 || R >= 64) return false;
  for (int k = 1; k <= R; ++k)
    if (!(RotationWeight(k, P, Width) > 0.0f)) return false;
  return true;
}

}  // namespace

void FillMapL(int Mode, float XCbeg, float XCend, int nLng, int nLat, float Width,
              View<float, 2> Map) {
  if (nLng < 1 || nLat < 1) return;
  if (Mode >= 3 && Mode <= 5) {
    FillPoleRows(Mode, nLng, nLat, Map);
    return;
  }
  int R = 0, P = 0;
  Rotations(XCbeg, XCend, nLng, R, P);
  if (P < 1) return;
  // Weights of the same longitude k rotations away.
  float weight[64];
  const int kMax = R < 64 ? R : 63;
  for (int k = 1; k <= kMax; ++k) weight[k] = RotationWeight(k, P, Width);

  for (int l = 1; l <= nLng; ++l) {
    for (int j = 1; j <= nLat; ++j) {
      const float t = Map(l, j);
      const bool bad = IsBad(t);
      if (Mode == 2 && bad) continue;
      if (Mode == 0 && !bad) continue;
      float sumW = 0.0f;
      float sumWV = 0.0f;
      for (int k = 1; k <= kMax; ++k) {
        for (int side = -1; side <= 1; side += 2) {
          const int lk = l + side * k * P;
          if (lk < 1 || lk > nLng) continue;
          const float v = Map(lk, j);
          if (IsBad(v)) continue;
          const float w = Mode == 2 ? 1.0f : weight[k];
          sumW += w;
          sumWV += w * v;
        }
      }
      if (bad) {
        if (sumW > 0.0f) Map(l, j) = sumWV / sumW;
      } else {
        Map(l, j) = (t + sumWV) / (1.0f + sumW);
      }
    }
  }
}

void FillMaptn(int Time, View<const float, 2> XCBE, int nLng, int nLat, int nT, float Const,
               View<float, 3> Map) {
  if (nLng < 1 || nLat < 1 || nT < 1) return;
  const float span = XCBE(2, 1) - XCBE(1, 1);
  const float g = span != 0.0f ? static_cast<float>(nLng) / span : 0.0f;
  const int nFirst = Time >= 1 && Time <= nT ? Time : 1;
  const int nLast = Time >= 1 && Time <= nT ? Time : nT;
  // Weight of the map d time steps away, d = -(nT - 1) .. nT - 1.
  std::vector<float> timeWeight(static_cast<std::size_t>(2 * nT + 1));
  for (int d = -nT; d <= nT; ++d)
    timeWeight[static_cast<std::size_t>(d + nT)] = Const > 0.0f ? GaussWeight(static_cast<float>(d) / Const) : 0.0f;
  for (int n = nFirst; n <= nLast; ++n) {
    View<float, 2> map(Map.at(1, 1, n), {nLng, nLat});
    // The rotations fill a row independently of the others. When every other
    // rotation within reach has a weight, one pass leaves nothing more for a
    // second pass to fill, so after a point is filled from the other times
    // only its own row needs the rotations again.
    const bool rowsSettle = EveryRotationWeighs(XCBE(1, n), XCBE(2, n), nLng, g);
    bool changed = true;  // the map changed since the rotations last filled it
    int changedRow = 0;   // the one row that changed (0: any row may have)
    for (int j = 1; j <= nLat; ++j) {
      for (int l = 1; l <= nLng; ++l) {
        if (!IsBad(map(l, j))) continue;
        if (changed) {
          if (changedRow > 0 && rowsSettle)
            FillMapL(0, XCBE(1, n), XCBE(2, n), nLng, 1, g, View<float, 2>(&map(1, changedRow), {nLng, 1}));
          else
            FillMapL(0, XCBE(1, n), XCBE(2, n), nLng, nLat, g, map);
          changed = false;
          if (!IsBad(map(l, j))) continue;
        }
        // The same Carrington variable in every other map, weighted by the
        // distance in time.
        const float xc = LngXC(l, XCBE, n, nLng);
        float sumW = 0.0f;
        float sumWV = 0.0f;
        for (int m = 1; m <= nT; ++m) {
          if (m == n) continue;
          const float w = timeWeight[static_cast<std::size_t>(m - n + nT)];
          if (w == 0.0f) continue;
          const float v = FLINT1(nLng, Map.at(1, j, m), 1, LngIndex(xc, XCBE, m, nLng), 2.0e-5f);
          if (IsBad(v)) continue;
          sumW += w;
          sumWV += w * v;
        }
        if (sumW > 0.0f) {
          map(l, j) = sumWV / sumW;
          changed = true;
          changedRow = j;
        }
      }
    }
  }
}

void FillWholeT(int Kind, int Iteration, int nIterations, View<const float, 2> XCBE, int nLng,
                int nLat, int nT, float Const, View<float, 3> Map) {
  if (nLng < 1 || nLat < 1 || nT < 1) return;
  const int nPlane = nLng * nLat;
  const bool report = Iteration == 0 || Iteration == nIterations - 1;
  const int mid = nT / 2;
  auto refill = [&](int n) {
    const float* map = Map.at(1, 1, n);
    for (int i = 0; i < nPlane; ++i)
      if (!IsBad(map[i])) return;
    if (report) (ListLine() << (Kind == 0 ? "All bad values in DMAP nT =" : "All bad values in VMAP nT =") << n).Print();
    FillMaptn(n, XCBE, nLng, nLat, nT, Const, Map);
  };
  for (int u = 0; mid - u >= 1 || mid + 1 + u <= nT; ++u) {
    if (mid - u >= 1) refill(mid - u);
    if (mid + 1 + u <= nT) refill(mid + 1 + u);
  }
}

}  // namespace scintomo

// FillMapL, FillMaptn and FillWholeT: filling maps along Carrington longitude
// across rotations and from the other map times.
#include <cmath>
#include <cstddef>
#include <optional>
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

// The rotations of a map and the weight of the same longitude k rotations away.
struct RotationWeights {
  int R = 0, P = 0;  // rotations in the map, grid steps per rotation
  int kMax = 0;
  float weight[64] = {};
  RotationWeights(float XCbeg, float XCend, int nLng, float Width) {
    Rotations(XCbeg, XCend, nLng, R, P);
    kMax = R < 64 ? R : 63;
    for (int k = 1; k <= kMax; ++k) weight[k] = RotationWeight(k, P, Width);
  }
};

// FillMapL at point (l, j): a bad point (modes 0 and 1) takes the weighted
// mean of the same longitude in the other rotations, a valid one (modes 1
// and 2) is averaged with them; mode 0 leaves valid points, mode 2 bad ones.
void FillFromRotations(int Mode, const RotationWeights& r, int nLng, const View<float, 2>& Map, int l, int j) {
  const float t = Map(l, j);
  const bool bad = IsBad(t);
  if (Mode == 2 && bad) return;
  if (Mode == 0 && !bad) return;
  float sumW = 0.0f;
  float sumWV = 0.0f;
  for (int k = 1; k <= r.kMax; ++k) {
    for (int side = -1; side <= 1; side += 2) {
      const int lk = l + side * k * r.P;
      if (lk < 1 || lk > nLng) continue;
      const float v = Map(lk, j);
      if (IsBad(v)) continue;
      const float w = Mode == 2 ? 1.0f : r.weight[k];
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

// The rotations' pass (mode 0) over row j of a map whose rows were settled
// by a pass and whose point l was filled since: every set of longitudes a
// whole number of rotations apart was then all valid or all bad, so only
// the set of l can change. Its points are visited in the pass's order.
void FillSameLongitudes(const RotationWeights& r, int nLng, const View<float, 2>& Map, int l, int j) {
  for (int lk = (l - 1) % r.P + 1; lk <= nLng; lk += r.P) FillFromRotations(0, r, nLng, Map, lk, j);
}

// The other map times that weigh in filling map n from them, in time order,
// and where each longitude of map n lies on each of their rows.
struct OtherTimes {
  std::vector<int> maps;        // map times m != n of non-zero weight
  std::vector<float> weights;   // their weights
  std::vector<LineCell> cells;  // cells[k * nLng + l - 1]: longitude l of map n on map maps[k]
  int nLng = 0;
};

OtherTimes OtherTimesOf(int n, View<const float, 2> XCBE, int nLng, int nT, const std::vector<float>& timeWeight) {
  OtherTimes o;
  o.nLng = nLng;
  for (int m = 1; m <= nT; ++m) {
    const float w = timeWeight[static_cast<std::size_t>(m - n + nT)];
    if (m == n || w == 0.0f) continue;
    o.maps.push_back(m);
    o.weights.push_back(w);
    for (int l = 1; l <= nLng; ++l)
      o.cells.push_back(FLINT1Cell(nLng, LngIndex(LngXC(l, XCBE, n, nLng), XCBE, m, nLng), kNodeTol));
  }
  return o;
}

// The mean of the same Carrington variable (longitude l of the map being
// filled) on row j of the other maps, weighted by their distance in time;
// false when none of them has a value there.
bool TimeWeightedMean(const OtherTimes& o, View<float, 3> Map, int l, int j, float& mean) {
  float sumW = 0.0f;
  float sumWV = 0.0f;
  for (std::size_t k = 0; k < o.maps.size(); ++k) {
    const float v = FLINT1At(o.cells[k * static_cast<std::size_t>(o.nLng) + static_cast<std::size_t>(l - 1)],
                             Map.at(1, j, o.maps[k]), 1);
    if (IsBad(v)) continue;
    sumW += o.weights[k];
    sumWV += o.weights[k] * v;
  }
  if (!(sumW > 0.0f)) return false;
  mean = sumWV / sumW;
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
  const RotationWeights r(XCbeg, XCend, nLng, Width);
  if (r.P < 1) return;
  for (int l = 1; l <= nLng; ++l)
    for (int j = 1; j <= nLat; ++j) FillFromRotations(Mode, r, nLng, Map, l, j);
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
    // only its own longitudes in the other rotations need the rotations again.
    const bool rowsSettle = EveryRotationWeighs(XCBE(1, n), XCBE(2, n), nLng, g);
    const RotationWeights rotations(XCBE(1, n), XCBE(2, n), nLng, g);
    bool changed = true;  // the map changed since the rotations last filled it
    int changedRow = 0;   // the row of the one point that changed (0: any point may have)
    int changedLng = 0;   // and its longitude
    std::optional<OtherTimes> others;  // found when the first point needs them
    for (int j = 1; j <= nLat; ++j) {
      for (int l = 1; l <= nLng; ++l) {
        if (!IsBad(map(l, j))) continue;
        if (changed) {
          if (changedRow > 0 && rowsSettle)
            FillSameLongitudes(rotations, nLng, map, changedLng, changedRow);
          else
            FillMapL(0, XCBE(1, n), XCBE(2, n), nLng, nLat, g, map);
          changed = false;
          if (!IsBad(map(l, j))) continue;
        }
        if (!others) others = OtherTimesOf(n, XCBE, nLng, nT, timeWeight);
        if (float mean = 0.0f; TimeWeightedMean(*others, Map, l, j, mean)) {
          map(l, j) = mean;
          changed = true;
          changedRow = j;
          changedLng = l;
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

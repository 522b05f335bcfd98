// The row work of the kinematic model's level steps.
#include "tomography/traceback_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo::traceback_detail {
namespace {

constexpr float kTol = 2.0e-5f;
constexpr int kLanes = 8;  // values a back-trace node carries, padded (see TraceBack)

// Bilinear interpolation with bad-value handling of plane F(nx, ny) at
// (px, py), for planes too small for cells (fewer than two nodes an axis).
float Bilinear(const float* F, int nx, int ny, float px, float py) {
  const int N[2] = {nx, ny};
  const float P[2] = {px, py};
  return FLINT(-2, N, F, P, kTol);
}

bool Degenerate(const LevelStep& s) { return s.nLng < 2 || s.nT < 2; }

// Offset of map n's row in the (nLng, nT) planes of a latitude row.
std::ptrdiff_t MapRow(const LevelStep& s, int n) { return static_cast<std::ptrdiff_t>(n - 1) * s.nLng; }

// Offset of the parcel or node of longitude l and time n (1-based) in the
// row's parcel planes, which run along time first: the interaction takes the
// parcels longitude by longitude, time by time, and the nodes they reach
// follow each other in time, so both are read and summed in memory order.
std::ptrdiff_t Parcel(const LevelStep& s, int l, int n) {
  return static_cast<std::ptrdiff_t>(l - 1) * s.nT + (n - 1);
}

}  // namespace

void RowWork::Resize(int nLng, int nT) {
  const std::size_t n = static_cast<std::size_t>(nLng);
  lanes.assign(static_cast<std::size_t>(kLanes) * n * static_cast<std::size_t>(nT), 0.0f);
  cells.Resize(n);
  for (auto* v : {&px, &py, &dXC, &dT}) v->resize(n);
  at.resize(static_cast<std::size_t>(kLanes) * n);
}

void TraceForward(const LevelStep& s, const TraceArrays& a, int j, RowWork& w) {
  const int nLng = s.nLng, nT = s.nT;
  for (int n = 1; n <= nT; ++n) {
    const float* vCur = a.VTMP.at(1, j, n, s.cur);
    const float* dSrc = a.DTMP.at(1, j, n);
    const float* ddCur = a.DDFACT.at(1, j, s.k, n);
    const MapFrame f = s.frames[n];
    const std::ptrdiff_t first = Parcel(s, 1, n);
    float* vRow = w.plane[1] + first;
    float* ddRow = w.plane[2] + first;
    float* xLand = w.xLand + first;
    float* tLand = w.tLand + first;
    float* dRow = w.dRow + MapRow(s, n);
#pragma omp simd
    for (int l = 0; l < nLng; ++l) {
      const float V = vCur[l];
      const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(l) * nT;
      vRow[i] = V;
      ddRow[i] = ddCur[l];
      dRow[l] = dSrc[l];
      const bool moves = V > 0.0f;  // no parcel leaves a node without velocity (nor a bad one)
      xLand[i] = Pick(moves, 1.0f + (f.xcEnd - (f.xc[l] + s.A / V)) * f.lngScale, BadR4());
      tLand[i] = Pick(moves, static_cast<float>(1.0 + (f.t + s.B / V - s.T1) * s.h), BadR4());
    }
  }
  // The source densities at the parcels' source-surface origins, read once
  // the whole row of source densities is in place.
  float* rho = w.plane[0];
  for (int n = 1; n <= nT; ++n) {
    const float* s1 = a.XCSHIFT.at(1, j, s.k, n, 1);
    const float* s3 = a.XCSHIFT.at(1, j, s.k, n, 3);
    const MapFrame f = s.frames[n];
    float* px = w.px.data();
    float* py = w.py.data();
#pragma omp simd
    for (int l = 0; l < nLng; ++l) {  // bad shifts give origins never used
      px[l] = 1.0f + (f.xcEnd - (f.xc[l] + s1[l])) * f.lngScale;
      py[l] = static_cast<float>(1.0 + (f.t + s3[l] - s.T1) * s.h);
    }
    if (Degenerate(s)) {
      for (int l = 0; l < nLng; ++l) {
        const std::ptrdiff_t i = Parcel(s, l + 1, n);
        if (!IsBad(w.xLand[i])) rho[i] = Bilinear(w.dRow, nLng, nT, px[l], py[l]);
      }
      continue;
    }
    LocateRow(px, py, nLng, nLng, nT, w.cells);
    for (int l = 0; l < nLng; ++l) {
      const std::ptrdiff_t i = Parcel(s, l + 1, n);
      if (!IsBad(w.xLand[i])) rho[i] = ReadCell(w.cells, l, w.dRow);
    }
  }
}

void Interact(const LevelStep& s, const TraceArrays& a, int j, RowWork& w) {
  const int nLng = s.nLng, nT = s.nT;
  const std::size_t nRow = static_cast<std::size_t>(nLng) * static_cast<std::size_t>(nT);
  float* S = w.plane[3];
  float* W = w.plane[4];
  std::fill(S, S + nRow, 0.0f);
  std::fill(W, W + nRow, 0.0f);
  // Every node of the next level takes the mass-weighted mean velocity of the
  // parcels landing less than one step away from it, among those that the
  // travel-time window of the node allows. Each parcel reaches at most the two
  // nodes on either side of its landing point in longitude and in time, so
  // the parcels are scattered onto their nodes; taken in the order (longitude
  // outer, time inner), every node sums its parcels in the same order as a
  // search over its window would.
  const float* rho = w.plane[0];
  const float* vRow = w.plane[1];
  const float* ddRow = w.plane[2];
  for (int l = 1; l <= nLng; ++l) {
    // The nodes whose windows hold this longitude.
    const int mLo = std::max(1, l - s.lonMax - 1);
    const int mHi = std::min(nLng, l - s.lonMin);
    for (int n = 1; n <= nT; ++n) {
      const std::ptrdiff_t i = Parcel(s, l, n);
      const float x = w.xLand[i];
      const float t = w.tLand[i];
      if (!(x > 0.0f && x < static_cast<float>(nLng) + 1.0f)) continue;
      if (!(t > 0.0f && t < static_cast<float>(nT) + 1.0f)) continue;
      // The (at most two) nodes in time and in longitude that the parcel
      // reaches and whose windows hold it, with their weights.
      int pp[2] = {}, mm[2] = {};
      float wp[2] = {}, wl[2] = {};
      int np = 0;
      const int p0 = static_cast<int>(t);
      for (int p = std::max(1, p0); p <= std::min(nT, p0 + 1); ++p) {
        const float dp = std::abs(t - static_cast<float>(p));
        if (!(dp < 1.0f)) continue;
        if (n < std::max(1, p - 1 - s.tMax) || n > std::max(1, p - s.tMin)) continue;
        pp[np] = p;
        wp[np++] = 1.0f - dp;
      }
      if (np == 0) continue;
      int nm = 0;
      const int m0 = static_cast<int>(x);
      for (int m = std::max(m0, mLo); m <= std::min(m0 + 1, mHi); ++m) {
        const float dl = std::abs(x - static_cast<float>(m));
        if (!(dl < 1.0f)) continue;
        mm[nm] = m;
        wl[nm++] = 1.0f - dl;
      }
      const float V = vRow[i];
      const float r = rho[i];
      const float dd = ddRow[i];
      const bool massless = IsBad(r);
      for (int ip = 0; ip < np; ++ip) {
        for (int im = 0; im < nm; ++im) {
          const float wt = wl[im] * wp[ip];
          const std::ptrdiff_t node = Parcel(s, mm[im], pp[ip]);
          const float wm = massless ? wt : std::max(0.0f, wt * dd * r);
          W[node] += wm;
          S[node] += wm * V;
        }
      }
    }
  }
  for (int p = 1; p <= nT; ++p) {
    float* vNext = a.VTMP.at(1, j, p, s.nxt);
    for (int m = 1; m <= nLng; ++m) {
      const std::ptrdiff_t node = Parcel(s, m, p);
      vNext[m - 1] = W[node] > 0.0f ? S[node] / W[node] : BadR4();
    }
  }
}

void TraceBack(const LevelStep& s, const TraceArrays& a, int j, RowWork& w) {
  const int nLng = s.nLng, nT = s.nT, k = s.k;
  const std::size_t nRow = static_cast<std::size_t>(nLng) * static_cast<std::size_t>(nT);
  // The five quantities the back-trace carries (shift in longitude, velocity,
  // shift in time, the two change factors) side by side at every node of the
  // current level, padded to eight lanes, so that one cell reads all of them
  // with vector operations.
  float* const lanes = w.lanes.data();
  for (int n = 1; n <= nT; ++n) {
    const float* src[5] = {a.XCSHIFT.at(1, j, k, n, 1), a.VTMP.at(1, j, n, s.cur), a.XCSHIFT.at(1, j, k, n, 3),
                           a.DVFACT.at(1, j, k, n), a.DDFACT.at(1, j, k, n)};
    float* node = lanes + kLanes * MapRow(s, n);
    for (int l = 0; l < nLng; ++l, node += kLanes)
      for (int c = 0; c < 5; ++c) node[c] = src[c][l];
  }
  float* dXC = w.dXC.data();
  float* dT = w.dT.data();
  float* xl = w.px.data();
  float* xt = w.py.data();
  float* at = w.at.data();
  for (int n = 1; n <= nT; ++n) {
    const MapFrame f = s.frames[n];
    const float* vNext = a.VTMP.at(1, j, n, s.nxt);
    // The steps back and the departure points of the whole map row at once
    // (nodes without wind give values never used).
#pragma omp simd
    for (int l = 0; l < nLng; ++l) {
      const float Vn = vNext[l];
      dXC[l] = s.A / Vn;
      dT[l] = s.B / Vn;
      xl[l] = std::min(static_cast<float>(nLng), 1.0f + (f.xcEnd - (f.xc[l] - dXC[l])) * f.lngScale);
      xt[l] = static_cast<float>(std::max(1.0, 1.0 + (f.t - dT[l] - s.T1) * s.h));
    }
    if (Degenerate(s)) {
      std::vector<float> flat(nRow);  // one quantity of the row
      for (int c = 0; c < 5; ++c) {
        for (std::size_t i = 0; i < nRow; ++i) flat[i] = lanes[kLanes * i + static_cast<std::size_t>(c)];
        for (int l = 0; l < nLng; ++l) at[kLanes * l + c] = Bilinear(flat.data(), nLng, nT, xl[l], xt[l]);
      }
    } else {
      LocateRow(xl, xt, nLng, nLng, nT, w.cells);
      for (int l = 0; l < nLng; ++l) ReadCellLanes(w.cells, l, lanes, at + kLanes * l);
    }
    float* s1 = a.XCSHIFT.at(1, j, k + 1, n, 1);
    float* s2 = a.XCSHIFT.at(1, j, k + 1, n, 2);
    float* s3 = a.XCSHIFT.at(1, j, k + 1, n, 3);
    float* fv = a.DVFACT.at(1, j, k + 1, n);
    float* fd = a.DDFACT.at(1, j, k + 1, n);
#pragma omp simd
    for (int l = 0; l < nLng; ++l) {
      const float Vn = vNext[l];
      const bool wind = Vn > 0.0f;  // no wind known here (or a bad value): no trace
      const float* v = at + kLanes * l;
      // A departure point without a known velocity (a source map left empty)
      // keeps the change factors it has.
      const float ratio = Pick(IsBad(v[1]), 1.0f, Vn / v[1]);
      s1[l] = Pick(wind & !IsBad(v[0]), v[0] - dXC[l], BadR4());
      s2[l] = Pick(wind, 0.0f, BadR4());
      s3[l] = Pick(wind & !IsBad(v[2]), v[2] - dT[l], BadR4());
      fv[l] = Pick(wind & !IsBad(v[3]), v[3] * ratio, BadR4());
      fd[l] = Pick(wind & !IsBad(v[4]), v[4] / ratio, BadR4());
    }
  }
}

}  // namespace scintomo::traceback_detail

// The row work of the kinematic model's level steps.
#include "tomography/traceback_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo::traceback_detail {
namespace {

// The row routines are built twice, for any x86-64 processor and for one with
// AVX2 (eight single-precision lanes instead of four), and the processor's
// own is chosen when the program starts. AVX2 alone allows no fused
// multiply-add, so both give the same bits.
#if defined(__x86_64__) && !defined(__clang__)
#define SCINTOMO_ROW_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define SCINTOMO_ROW_CLONES
#endif

constexpr int kLanes = 8;  // values a back-trace node carries, padded (see TraceBack)

// Bilinear interpolation with bad-value handling of plane F(nx, ny) at
// (px, py), for planes too small for cells (fewer than two nodes an axis).
float Bilinear(const float* F, int nx, int ny, float px, float py) {
  const int N[2] = {nx, ny};
  const float P[2] = {px, py};
  return FLINT(-2, N, F, P, kNodeTol);
}

bool Degenerate(const LevelStep& s) { return s.nLng < 2 || s.nT < 2; }

// Offset of map n's row in the (nLng, nT) planes of a latitude row.
std::ptrdiff_t MapRow(const LevelStep& s, int n) { return static_cast<std::ptrdiff_t>(n - 1) * s.nLng; }

// The slots of the parcels of longitude l (1-based) of a row. A parcel
// reaches at most the two nodes on either side of its landing point in time
// and in longitude, and only nodes whose travel-time window holds it; a slot
// it does not reach adds +0 to node 0, which changes no sum: every sum starts
// at +0 and only ever adds values of +0 or more (weights are positive or
// limited to 0 from below, and a landing parcel's velocity is positive).
SCINTOMO_ROW_CLONES void SlotsOfLongitude(const LevelStep& s, const RowWork& w, int l, ParcelSlots& q) {
  const int nLng = s.nLng, nT = s.nT;
  // The nodes whose windows hold this longitude.
  const int mLo = std::max(1, l - s.lonMax - 1);
  const int mHi = std::min(nLng, l - s.lonMin);
  const float xHi = static_cast<float>(nLng) + 1.0f, tHi = static_cast<float>(nT) + 1.0f;
  const std::ptrdiff_t first = Parcel(s, l, 1);
  const float* xLand = w.xLand + first;
  const float* tLand = w.tLand + first;
  const float* rho = w.plane[0] + first;
  const float* vRow = w.plane[1] + first;
  const float* ddRow = w.plane[2] + first;
  std::int32_t* node[4] = {q.node[0].data(), q.node[1].data(), q.node[2].data(), q.node[3].data()};
  float* dW[4] = {q.dW[0].data(), q.dW[1].data(), q.dW[2].data(), q.dW[3].data()};
  float* dS[4] = {q.dS[0].data(), q.dS[1].data(), q.dS[2].data(), q.dS[3].data()};
#pragma omp simd
  for (int i = 0; i < nT; ++i) {
    const int n = i + 1;
    const float x = xLand[i];
    const float t = tLand[i];
    const bool lands = (x > 0.0f) & (x < xHi) & (t > 0.0f) & (t < tHi);  // false for NaN and bad
    const int p0 = static_cast<int>(Pick(lands, t, 1.0f));
    const int m0 = static_cast<int>(Pick(lands, x, 1.0f));
    const float dp0 = std::abs(t - static_cast<float>(p0)), dp1 = std::abs(t - static_cast<float>(p0 + 1));
    const float dl0 = std::abs(x - static_cast<float>(m0)), dl1 = std::abs(x - static_cast<float>(m0 + 1));
    const bool inTime0 = (p0 >= 1) & (dp0 < 1.0f) & (n >= std::max(1, p0 - 1 - s.tMax)) & (n <= std::max(1, p0 - s.tMin));
    const bool inTime1 = (p0 + 1 <= nT) & (dp1 < 1.0f) & (n >= std::max(1, p0 - s.tMax)) & (n <= std::max(1, p0 + 1 - s.tMin));
    const bool inLng0 = (m0 >= mLo) & (m0 <= mHi) & (dl0 < 1.0f);
    const bool inLng1 = (m0 + 1 >= mLo) & (m0 + 1 <= mHi) & (dl1 < 1.0f);
    const float V = vRow[i];
    const float r = rho[i];
    const float dd = ddRow[i];
    const bool massless = IsBad(r);
    const std::int32_t corner = (m0 - 1) * nT + (p0 - 1);  // node (m0, p0), along time first
    // Slot c: time node p0 + c / 2, longitude node m0 + c % 2.
    const auto slot = [&](int c, bool take, float wl, float wp) {
      const float wt = wl * wp;
      const float wm = Pick(massless, wt, std::max(0.0f, wt * dd * r));
      node[c][i] = static_cast<std::int32_t>(take) * (corner + (c % 2) * nT + c / 2);
      dW[c][i] = Pick(take, wm, 0.0f);
      dS[c][i] = Pick(take, wm * V, 0.0f);
    };
    slot(0, lands & inTime0 & inLng0, 1.0f - dl0, 1.0f - dp0);
    slot(1, lands & inTime0 & inLng1, 1.0f - dl1, 1.0f - dp0);
    slot(2, lands & inTime1 & inLng0, 1.0f - dl0, 1.0f - dp1);
    slot(3, lands & inTime1 & inLng1, 1.0f - dl1, 1.0f - dp1);
  }
}

}  // namespace

void RowWork::Resize(int nLng, int nT) {
  const std::size_t n = static_cast<std::size_t>(nLng);
  lanes.assign(static_cast<std::size_t>(kLanes) * n * static_cast<std::size_t>(nT), 0.0f);
  cells.Resize(n);
  for (auto* v : {&px, &py, &dXC, &dT}) v->resize(n);
  at.resize(static_cast<std::size_t>(kLanes) * n);
  for (int c = 0; c < 4; ++c) {
    slots.node[c].resize(static_cast<std::size_t>(nT));
    slots.dW[c].resize(static_cast<std::size_t>(nT));
    slots.dS[c].resize(static_cast<std::size_t>(nT));
  }
}

SCINTOMO_ROW_CLONES void TraceForward(const LevelStep& s, const TraceArrays& a, int j, RowWork& w) {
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

SCINTOMO_ROW_CLONES void Interact(const LevelStep& s, const TraceArrays& a, int j, RowWork& w) {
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
  ParcelSlots& q = w.slots;
  for (int l = 1; l <= nLng; ++l) {
    SlotsOfLongitude(s, w, l, q);
    for (int n = 0; n < nT; ++n) {
      for (int c = 0; c < 4; ++c) {
        const std::int32_t node = q.node[c][static_cast<std::size_t>(n)];
        W[node] += q.dW[c][static_cast<std::size_t>(n)];
        S[node] += q.dS[c][static_cast<std::size_t>(n)];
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

SCINTOMO_ROW_CLONES void TraceBack(const LevelStep& s, const TraceArrays& a, int j, RowWork& w) {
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

// MkShiftdn0n: the kinematic solar-wind model (shift cube and change factors).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include <omp.h>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "tomography/fill_list_output.hpp"
#include "tomography/grid.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/time_smooth.hpp"
#include "tomography/traceback.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {
namespace {

constexpr float kTol = 2.0e-5f;

// The scratch rows of one thread: five (nLng, nT) planes, the landing
// positions along longitude and time and the source densities of a row.
struct RowWork {
  float* plane[5] = {};
  float* xLand = nullptr;
  float* tLand = nullptr;
  float* dRow = nullptr;
};

// One cell of bilinear interpolation on an (nx, ny) plane, laid out exactly as
// FLINT (2 dimensions, tolerance kTol) forms it, so that several planes can be
// read at one position for the price of one: corners in the order (i, j),
// (i + 1, j), (i, j + 1), (i + 1, j + 1), weights (1 - f)/f per dimension,
// corners of weight 0 never read.
struct Cell {
  bool ok = false;
  std::ptrdiff_t off[4] = {};
  float w[4] = {};
};

inline void Axis(float p, int n, int& i, float& f) {
  i = static_cast<int>(p);
  i = std::clamp(i, 1, n - 1);
  f = p - static_cast<float>(i);
  if (std::abs(f) < kTol) {
    f = 0.0f;
  } else if (std::abs(f - 1.0f) < kTol) {
    f = 1.0f;
  }
}

inline Cell Locate(float px, float py, int nx, int ny) {
  Cell c;
  if (!(px >= 0.0f && px <= static_cast<float>(nx + 1))) return c;
  if (!(py >= 0.0f && py <= static_cast<float>(ny + 1))) return c;
  int i = 0;
  int j = 0;
  float fx = 0;
  float fy = 0;
  Axis(px, nx, i, fx);
  Axis(py, ny, j, fy);
  const std::ptrdiff_t base = (i - 1) + static_cast<std::ptrdiff_t>(j - 1) * nx;
  c.off[0] = base;
  c.off[1] = base + 1;
  c.off[2] = base + nx;
  c.off[3] = base + nx + 1;
  c.w[0] = (1.0f - fx) * (1.0f - fy);
  c.w[1] = fx * (1.0f - fy);
  c.w[2] = (1.0f - fx) * fy;
  c.w[3] = fx * fy;
  c.ok = true;
  return c;
}

// Value of plane F at the cell; bad when the position was off the plane or a
// corner of non-zero weight is bad.
inline float Read(const Cell& c, const float* F) {
  if (!c.ok) return BadR4();
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) {
    if (c.w[k] == 0.0f) continue;
    const float v = F[c.off[k]];
    if (IsBad(v)) return BadR4();
    sum += c.w[k] * v;
  }
  return sum;
}

// The five quantities the back-trace carries (shift in longitude, velocity,
// shift in time, the two change factors) side by side at every node, padded
// to eight lanes, so that one cell reads all of them with vector operations.
constexpr int kLanes = 8;

// Four lanes of single-precision values, added and multiplied lane by lane
// exactly as single values are.
using Lanes4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

inline Lanes4 LoadLanes(const float* q) {
  Lanes4 v;
  std::memcpy(&v, q, sizeof v);
  return v;
}

// Read for the kLanes quantities of the nodes of Q at once: each lane is summed
// over the same corners in the same order as Read sums a single plane.
inline void ReadLanes(const Cell& c, const float* Q, float* out) {
  static_assert(kLanes == 8);
  if (!c.ok) {
    std::fill(out, out + kLanes, BadR4());
    return;
  }
  const Lanes4 bad = {BadR4(), BadR4(), BadR4(), BadR4()};
  Lanes4 sumLo = {}, sumHi = {};
  Mask4 badLo = {}, badHi = {};
  for (int k = 0; k < 4; ++k) {
    if (c.w[k] == 0.0f) continue;
    const float* q = Q + kLanes * c.off[k];
    const Lanes4 lo = LoadLanes(q);
    const Lanes4 hi = LoadLanes(q + 4);
    badLo |= lo == bad;
    badHi |= hi == bad;
    sumLo += c.w[k] * lo;
    sumHi += c.w[k] * hi;
  }
  for (int a = 0; a < 4; ++a) {
    out[a] = badLo[a] ? BadR4() : sumLo[a];
    out[a + 4] = badHi[a] ? BadR4() : sumHi[a];
  }
}

// Bilinear interpolation with bad-value handling of plane F(nx, ny) at (px, py).
inline float Bilinear(const float* F, int nx, int ny, float px, float py) {
  if (nx < 2 || ny < 2) {
    const int N[2] = {nx, ny};
    const float P[2] = {px, py};
    return FLINT(-2, N, F, P, kTol);
  }
  return Read(Locate(px, py, nx, ny), F);
}

// The frame of one map: its Carrington end, longitude steps per Carrington
// unit, its time (day of year) and the Carrington variable of its longitudes.
struct MapFrame {
  float xcEnd;
  float lngScale;
  double t;
  const float* xc;
};

// Steps of the interaction search window, truncated toward zero; limits that
// would give no window at all (a velocity limit of 0) widen it to the grid.
int WindowSteps(double steps, int cap) {
  if (!(steps < cap)) return cap;
  return steps > 0.0 ? static_cast<int>(steps) : 0;
}

bool MapEmpty(const float* map, std::size_t nPlane) {
  for (std::size_t i = 0; i < nPlane; ++i)
    if (!IsBad(map[i])) return false;
  return true;
}

// Next-level maps that no parcel reached: the middle map (nT/2 + 1) becomes
// SPEED, empty maps before it copy their later neighbour, those after it their
// earlier neighbour.
void FillEmptyMaps(int nLng, int nLat, int nT, float SPEED, int level, float* next) {
  const std::size_t nPlane = static_cast<std::size_t>(nLng) * nLat;
  auto map = [&](int n) { return next + (n - 1) * nPlane; };
  const int mid = nT / 2;
  bool middle = false;
  int minus = 0;
  int plus = 0;
  for (int u = 0; u <= nT - 1 - mid; ++u) {
    if (u == 0 && MapEmpty(map(mid + 1), nPlane)) {
      std::fill(map(mid + 1), map(mid + 1) + nPlane, SPEED);
      middle = true;
    }
    if (mid - u >= 1 && MapEmpty(map(mid - u), nPlane)) {
      std::copy(map(mid - u + 1), map(mid - u + 1) + nPlane, map(mid - u));
      ++minus;
    }
    if (u > 0 && MapEmpty(map(mid + 1 + u), nPlane)) {
      std::copy(map(mid + u), map(mid + u) + nPlane, map(mid + 1 + u));
      ++plus;
    }
  }
  if (middle) (ListLine() << "Bad middle Vtmp map in MkShift replaced with constant velocity").Print();
  if (minus > 0)
    (ListLine() << minus << " of" << mid << " bad Vtmp - maps in MkShift at Ht. =" << level).Print();
  if (plus > 0)
    (ListLine() << plus << " of" << mid - 1 << " bad Vtmp + maps in MkShift at Ht. =" << level).Print();
}

}  // namespace

void MkShiftdn0n(View<const float, 2> XCBE, double T1, double T2, float XCRANGE, int nLng,
                 int nLat, int nRad, int nT, float SPEED, View<const float, 3> VMAP,
                 View<const float, 3> DMAPV, View<float, 5> XCSHIFT, View<float, 4> DVFACT,
                 View<float, 4> DDFACT, float RRS, float dR, float CONRV, float CONRD, float VLL,
                 float VUL, View<float, 4> VTMP, View<float, 3> DTMP, View<float, 3> XLTTMP,
                 View<float, 2> XLTMP, View<float, 2> XLTMPT, View<float, 2> DTMPT) {
  if (nRad < 1) {
    Say("MkShiftd", "F", "Illegal", "reference distance");
    return;
  }
  const char* const me = "MkShiftdn0n";
  CheckExtents(me, "XCBE", XCBE, {2, nT});
  CheckExtents(me, "VMAP", VMAP, {nLng, nLat, nT});
  CheckExtents(me, "DMAPV", DMAPV, {nLng, nLat, nT});
  CheckExtents(me, "XCSHIFT", XCSHIFT, {nLng, nLat, nRad, nT, 3});
  CheckExtents(me, "DVFACT", DVFACT, {nLng, nLat, nRad, nT});
  CheckExtents(me, "DDFACT", DDFACT, {nLng, nLat, nRad, nT});
  CheckExtents(me, "VTMP", VTMP, {nLng, nLat, nT, 3});
  CheckExtents(me, "DTMP", DTMP, {nLng, nLat, nT});
  CheckExtents(me, "XLTTMP", XLTTMP, {nLng, nT, 5});
  CheckExtents(me, "XLTMP", XLTMP, {nLng, nT});
  CheckExtents(me, "XLTMPT", XLTMPT, {nLng, nT});
  CheckExtents(me, "DTMPT", DTMPT, {nLng, nT});
  if (nLng < 1 || nLat < 1 || nT < 1) return;
  const std::size_t nPlane = static_cast<std::size_t>(nLng) * nLat;
  const std::size_t nMaps = nPlane * nT;
  const int nAll = static_cast<int>(nMaps);

  // Source maps: velocity limited to [VLL, VUL], both filled and smoothed.
  std::copy(VMAP.data(), VMAP.data() + nMaps, VTMP.at(1, 1, 1, 1));
  std::copy(DMAPV.data(), DMAPV.data() + nMaps, DTMP.data());
  ArrR4SetMinMax(-nAll, VTMP.at(1, 1, 1, 1), VLL, VUL);
  // Each map on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int n = 1; n <= nT; ++n) {
    GridSphere2D(XCRANGE, nLng, nLat, 1, View<float, 3>(VTMP.at(1, 1, n, 1), {nLng, nLat, 1}),
                 CONRV, 4, 0.0f, 0.0f);
    GridSphere2D(XCRANGE, nLng, nLat, 1, View<float, 3>(DTMP.at(1, 1, n), {nLng, nLat, 1}), CONRD,
                 4, 0.0f, 0.0f);
    for (int j = 1; j <= nLat; ++j) {
      for (int l = 1; l <= nLng; ++l) {
        for (int c = 1; c <= 3; ++c) XCSHIFT(l, j, 1, n, c) = 0.0f;
        DVFACT(l, j, 1, n) = 1.0f;
        DDFACT(l, j, 1, n) = 1.0f;
      }
    }
  }
  if (nRad < 2) return;

  const float g = static_cast<float>(nLng - 1) / XCRANGE;  // longitude steps per rotation
  const double h = nT > 1 ? (nT - 1) / (T2 - T1) : 0.0;     // time steps per day
  std::vector<double> tNode(nT + 1);
  for (int n = 1; n <= nT; ++n) tNode[n] = NodeTime(n, T1, T2, nT);
  std::vector<float> lngScale(nT + 1);  // (nLng - 1)/(XCBE(2, n) - XCBE(1, n))
  for (int n = 1; n <= nT; ++n) {
    const float span = XCBE(2, n) - XCBE(1, n);
    lngScale[n] = span != 0.0f ? static_cast<float>(nLng - 1) / span : 0.0f;
  }
  // Carrington variable of every longitude of every map.
  std::vector<float> xcGrid(static_cast<std::size_t>(nLng) * (nT + 1));
  for (int n = 1; n <= nT; ++n)
    for (int l = 1; l <= nLng; ++l) xcGrid[static_cast<std::size_t>(n) * nLng + (l - 1)] = LngXC(l, XCBE, n, nLng);
  // What the traces of a map need of its frame, read once per map row (the
  // compiler cannot keep them in registers across the stores into the cubes).
  const auto frame = [&](int n) {
    return MapFrame{XCBE(2, n), lngScale[n], tNode[n], xcGrid.data() + static_cast<std::size_t>(n) * nLng};
  };

  // One latitude row of (nLng, nT) values, contiguous: XLTTMP planes 1 to 5
  // and the landing positions. During the interaction plane 1 holds the source
  // density of each parcel, plane 2 its velocity, plane 3 its DDFACT, and
  // planes 4 and 5 the weighted sums of the nodes. The latitude rows of a level are
  // independent: they run on OpenMP threads, handed out one at a time (their
  // costs differ), the first thread in the caller's work arrays, every other
  // one in rows of its own.
  const std::ptrdiff_t ld = nLng;
  const auto rowAt = [&](int l, int n) { return (l - 1) + (n - 1) * ld; };
  const std::size_t nRow = static_cast<std::size_t>(nLng) * nT;
  const int nThreads = std::max(1, omp_get_max_threads());
  std::vector<RowWork> rowWork(static_cast<std::size_t>(nThreads));
  std::vector<std::vector<float>> ownRows(static_cast<std::size_t>(nThreads));
  for (int t = 0; t < nThreads; ++t) {
    RowWork& rw = rowWork[static_cast<std::size_t>(t)];
    if (t == 0) {
      for (int c = 0; c < 5; ++c) rw.plane[c] = XLTTMP.at(1, 1, c + 1);
      rw.xLand = XLTMP.at(1, 1);
      rw.tLand = XLTMPT.at(1, 1);
      rw.dRow = DTMPT.at(1, 1);
      continue;
    }
    std::vector<float>& own = ownRows[static_cast<std::size_t>(t)];
    own.resize(8 * nRow);
    for (int c = 0; c < 5; ++c) rw.plane[c] = own.data() + c * nRow;
    rw.xLand = own.data() + 5 * nRow;
    rw.tLand = own.data() + 6 * nRow;
    rw.dRow = own.data() + 7 * nRow;
  }

  // The back-trace's nodes of one row, kLanes values each (the padding lanes
  // stay 0), per thread.
  std::vector<std::vector<float>> traceLanes(static_cast<std::size_t>(nThreads),
                                             std::vector<float>(kLanes * nRow, 0.0f));

  for (int k = 1; k <= nRad - 1; ++k) {
    const int cur = (k - 1) % 2 + 1;
    const int nxt = 3 - cur;
    const float Dr = (RRS + static_cast<float>(k) * dR) - (RRS + static_cast<float>(k - 1) * dR);
    const float A = kTraceA0 * Dr;
    const float B = kTraceB0 * Dr;
    const int lonMin = WindowSteps(g * A / VUL, nLng);
    const int lonMax = WindowSteps(g * A / VLL + 1.0f, nLng);
    const int tMin = WindowSteps(h * B / VUL, nT);
    const int tMax = WindowSteps(h * B / VLL + 1.0, nT);

#pragma omp parallel for schedule(dynamic) num_threads(nThreads)
    for (int j = 1; j <= nLat; ++j) {
      const RowWork& rw = rowWork[static_cast<std::size_t>(omp_get_thread_num())];
      float* const* plane = rw.plane;
      float* xLand = rw.xLand;
      float* tLand = rw.tLand;
      float* dRow = rw.dRow;
      // Forward: where and when every parcel of the row reaches the next level,
      // and the source density at its source-surface origin.
      float* rho = plane[0];
      float* vRow = plane[1];
      float* ddRow = plane[2];
      for (int n = 1; n <= nT; ++n) {
        const float* vCur = VTMP.at(1, j, n, cur);
        const float* dSrc = DTMP.at(1, j, n);
        const float* dd = DDFACT.at(1, j, k, n);
        const MapFrame f = frame(n);
        for (int l = 1; l <= nLng; ++l) {
          const std::ptrdiff_t i = rowAt(l, n);
          const float V = vCur[l - 1];
          vRow[i] = V;
          ddRow[i] = dd[l - 1];
          dRow[i] = dSrc[l - 1];
          if (IsBad(V) || !(V > 0.0f)) {  // no parcel leaves a node without velocity
            xLand[i] = BadR4();
            tLand[i] = BadR4();
            continue;
          }
          xLand[i] = 1.0f + (f.xcEnd - (f.xc[l - 1] + A / V)) * f.lngScale;
          tLand[i] = static_cast<float>(1.0 + (f.t + B / V - T1) * h);
        }
      }
      std::vector<float> pl(nLng), pt(nLng);  // source-surface origins of a map row
      for (int n = 1; n <= nT; ++n) {
        const float* s1 = XCSHIFT.at(1, j, k, n, 1);
        const float* s3 = XCSHIFT.at(1, j, k, n, 3);
        const MapFrame f = frame(n);
        for (int l = 0; l < nLng; ++l) {  // vectorised; bad shifts give origins never used
          pl[l] = 1.0f + (f.xcEnd - (f.xc[l] + s1[l])) * f.lngScale;
          pt[l] = static_cast<float>(1.0 + (f.t + s3[l] - T1) * h);
        }
        for (int l = 1; l <= nLng; ++l) {
          const std::ptrdiff_t i = rowAt(l, n);
          if (IsBad(xLand[i])) continue;
          rho[i] = Bilinear(dRow, nLng, nT, pl[l - 1], pt[l - 1]);
        }
      }
      // Interaction: every node of the next level takes the mass-weighted mean
      // velocity of the parcels landing less than one step away from it, among
      // those that the travel-time window of the node allows. Each parcel
      // reaches at most the two nodes on either side of its landing point in
      // longitude and in time, so the parcels are scattered onto their nodes;
      // taken in the order (longitude outer, time inner), every node sums its
      // parcels in the same order as a search over its window would.
      float* S = plane[3];
      float* W = plane[4];
      std::fill(S, S + nRow, 0.0f);
      std::fill(W, W + nRow, 0.0f);
      for (int l = 1; l <= nLng; ++l) {
        // The nodes whose windows hold this longitude.
        const int mLo = std::max(1, l - lonMax - 1);
        const int mHi = std::min(nLng, l - lonMin);
        for (int n = 1; n <= nT; ++n) {
          const std::ptrdiff_t i = rowAt(l, n);
          const float x = xLand[i];
          const float t = tLand[i];
          if (!(x > 0.0f && x < static_cast<float>(nLng) + 1.0f)) continue;
          if (!(t > 0.0f && t < static_cast<float>(nT) + 1.0f)) continue;
          // The (at most two) nodes in time and in longitude that the parcel
          // reaches and whose windows hold it, with their weights.
          int pp[2], mm[2];
          float wp[2], wl[2];
          int np = 0;
          const int p0 = static_cast<int>(t);
          for (int p = std::max(1, p0); p <= std::min(nT, p0 + 1); ++p) {
            const float dp = std::abs(t - static_cast<float>(p));
            if (!(dp < 1.0f)) continue;
            if (n < std::max(1, p - 1 - tMax) || n > std::max(1, p - tMin)) continue;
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
          for (int a = 0; a < np; ++a) {
            for (int b = 0; b < nm; ++b) {
              const float w = wl[b] * wp[a];
              const std::ptrdiff_t node = rowAt(mm[b], pp[a]);
              if (massless) {
                W[node] += w;
                S[node] += w * V;
              } else {
                const float wm = std::max(0.0f, w * dd * r);
                W[node] += wm;
                S[node] += wm * V;
              }
            }
          }
        }
      }
      for (int p = 1; p <= nT; ++p) {
        float* vNext = VTMP.at(1, j, p, nxt);
        for (int m = 1; m <= nLng; ++m) {
          const std::ptrdiff_t node = rowAt(m, p);
          vNext[m - 1] = W[node] > 0.0f ? S[node] / W[node] : BadR4();
        }
      }
    }

    // Holes of the next level: empty maps, then holes inside maps, then
    // whatever is left along time.
    float* next = VTMP.at(1, 1, 1, nxt);
    FillEmptyMaps(nLng, nLat, nT, SPEED, k + 1, next);
#pragma omp parallel for schedule(dynamic) num_threads(nThreads)
    for (int n = 1; n <= nT; ++n)
      GridSphere2D(XCRANGE, nLng, nLat, 1, View<float, 3>(next + (n - 1) * nPlane, {nLng, nLat, 1}),
                   CONRV * 2.0f / 3.0f, 4, 0.0f, 0.0f);
    bool stillEmpty = false;
    for (int n = 1; n <= nT && !stillEmpty; ++n) stillEmpty = MapEmpty(next + (n - 1) * nPlane, nPlane);
    if (stillEmpty) {
      (ListLine() << "Gridsphere in mkshift unable to fill all Vtmp holes. Attempt to fill with timesmooth")
          .Print();
      std::vector<float> scratch(nMaps);
      TimeSmooth(nLng, nLat, nT, View<float, 3>(next, {nLng, nLat, nT}), 2, 3.0f, 0.0f,
                 View<float, 3>(scratch.data(), {nLng, nLat, nT}));
    }

    // Back-trace: every node of the next level follows its wind back to the
    // current level and adds the step to the shifts there; the change factors
    // follow from the velocity ratio (mass flux conserved along the flow).
#pragma omp parallel for schedule(dynamic) num_threads(nThreads)
    for (int j = 1; j <= nLat; ++j) {
      float* const lanes = traceLanes[static_cast<std::size_t>(omp_get_thread_num())].data();
      std::vector<float> flat;  // one quantity of a map too small for a cell
      // Per node of a map row: steps back in Carrington variable and days,
      // departure point, and the kLanes values found there.
      std::vector<float> dXC(nLng), dT(nLng), xl(nLng), xt(nLng), at(static_cast<std::size_t>(kLanes) * nLng);
      for (int n = 1; n <= nT; ++n) {
        const float* src[5] = {XCSHIFT.at(1, j, k, n, 1), VTMP.at(1, j, n, cur),
                               XCSHIFT.at(1, j, k, n, 3), DVFACT.at(1, j, k, n),
                               DDFACT.at(1, j, k, n)};
        float* node = lanes + kLanes * rowAt(1, n);
        for (int l = 0; l < nLng; ++l, node += kLanes)
          for (int c = 0; c < 5; ++c) node[c] = src[c][l];
      }
      for (int n = 1; n <= nT; ++n) {
        const MapFrame f = frame(n);
        const float* vNext = VTMP.at(1, j, n, nxt);
        // The steps back and the departure points of the whole map row at
        // once (vectorised; nodes without wind give values never used).
        for (int l = 0; l < nLng; ++l) {
          const float Vn = vNext[l];
          dXC[l] = A / Vn;
          dT[l] = B / Vn;
          xl[l] = std::min(static_cast<float>(nLng), 1.0f + (f.xcEnd - (f.xc[l] - dXC[l])) * f.lngScale);
          xt[l] = static_cast<float>(std::max(1.0, 1.0 + (f.t - dT[l] - T1) * h));
        }
        for (int l = 0; l < nLng; ++l) {
          float* v = at.data() + kLanes * l;
          if (nLng < 2 || nT < 2) {
            for (int c = 0; c < 5; ++c) {
              flat.resize(nRow);
              for (std::size_t i = 0; i < nRow; ++i) flat[i] = lanes[kLanes * i + c];
              v[c] = Bilinear(flat.data(), nLng, nT, xl[l], xt[l]);
            }
          } else {
            ReadLanes(Locate(xl[l], xt[l], nLng, nT), lanes, v);
          }
        }
        float* s1 = XCSHIFT.at(1, j, k + 1, n, 1);
        float* s2 = XCSHIFT.at(1, j, k + 1, n, 2);
        float* s3 = XCSHIFT.at(1, j, k + 1, n, 3);
        float* fv = DVFACT.at(1, j, k + 1, n);
        float* fd = DDFACT.at(1, j, k + 1, n);
        for (int l = 0; l < nLng; ++l) {
          const float Vn = vNext[l];
          if (IsBad(Vn) || !(Vn > 0.0f)) {  // no wind known here: no trace
            s1[l] = s2[l] = s3[l] = BadR4();
            fv[l] = fd[l] = BadR4();
            continue;
          }
          const float* v = at.data() + kLanes * l;
          // A departure point without a known velocity (a source map left
          // empty) keeps the change factors it has.
          const float ratio = IsBad(v[1]) ? 1.0f : Vn / v[1];
          s1[l] = IsBad(v[0]) ? BadR4() : v[0] - dXC[l];
          s2[l] = 0.0f;
          s3[l] = IsBad(v[2]) ? BadR4() : v[2] - dT[l];
          fv[l] = IsBad(v[3]) ? BadR4() : v[3] * ratio;
          fd[l] = IsBad(v[4]) ? BadR4() : v[4] / ratio;
        }
      }
    }
  }
}

}  // namespace scintomo
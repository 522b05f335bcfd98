// MkShiftdn0n: the kinematic solar-wind model (shift cube and change factors).
#include <algorithm>
#include <cstddef>
#include <vector>

#include <omp.h>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill_list_output.hpp"
#include "tomography/grid.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/time_smooth.hpp"
#include "tomography/traceback_rows.hpp"
#include "tomography/traceback.hpp"
#include "numerics/extent_check.hpp"
#include "numerics/owned_rows.hpp"

namespace scintomo {
namespace {

using traceback_detail::Interact;
using traceback_detail::LevelStep;
using traceback_detail::MapFrame;
using traceback_detail::RowWork;
using traceback_detail::TraceArrays;
using traceback_detail::TraceBack;
using traceback_detail::TraceForward;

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

// Work(t, j) for the latitude rows j = 1..nLat on nThreads threads, thread t
// keeping the same rows at every level (see OwnedRows): a level's rows start
// from the values its thread wrote at the level before.
template <class RowFn>
void ForOwnedRows(int nLat, int nThreads, const RowFn& work) {
  OwnedRows rows(1, nLat, nThreads);
#pragma omp parallel num_threads(nThreads)
  {
    const int t = omp_get_thread_num();
    for (int j = 0; rows.Next(t, j);) work(t, j);
  }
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
  // Carrington variable of every longitude of every map, and the frames of
  // the maps.
  std::vector<float> xcGrid(static_cast<std::size_t>(nLng) * (nT + 1));
  for (int n = 1; n <= nT; ++n)
    for (int l = 1; l <= nLng; ++l) xcGrid[static_cast<std::size_t>(n) * nLng + (l - 1)] = LngXC(l, XCBE, n, nLng);
  std::vector<MapFrame> frames(static_cast<std::size_t>(nT) + 1);
  for (int n = 1; n <= nT; ++n)
    frames[static_cast<std::size_t>(n)] = {XCBE(2, n), lngScale[n], tNode[n], xcGrid.data() + static_cast<std::size_t>(n) * nLng};

  // The latitude rows of a level are independent: they run on OpenMP threads,
  // each thread keeping its block of rows from level to level and helping
  // with the others' when done (their costs differ), the first thread in the
  // caller's work arrays (XLTTMP planes 1 to 5 and the landing positions),
  // every other one in rows of its own.
  const std::size_t nRow = static_cast<std::size_t>(nLng) * nT;
  const int nThreads = std::max(1, omp_get_max_threads());
  std::vector<RowWork> rowWork(static_cast<std::size_t>(nThreads));
  std::vector<std::vector<float>> ownRows(static_cast<std::size_t>(nThreads));
  for (int t = 0; t < nThreads; ++t) {
    RowWork& rw = rowWork[static_cast<std::size_t>(t)];
    rw.Resize(nLng, nT);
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
  const TraceArrays arrays{XCSHIFT, DVFACT, DDFACT, VTMP, DTMP};

  for (int k = 1; k <= nRad - 1; ++k) {
    LevelStep step;
    step.nLng = nLng;
    step.nT = nT;
    step.k = k;
    step.cur = (k - 1) % 2 + 1;
    step.nxt = 3 - step.cur;
    const float Dr = (RRS + static_cast<float>(k) * dR) - (RRS + static_cast<float>(k - 1) * dR);
    step.A = kTraceA0 * Dr;
    step.B = kTraceB0 * Dr;
    step.T1 = T1;
    step.h = h;
    step.lonMin = WindowSteps(g * step.A / VUL, nLng);
    step.lonMax = WindowSteps(g * step.A / VLL + 1.0f, nLng);
    step.tMin = WindowSteps(h * step.B / VUL, nT);
    step.tMax = WindowSteps(h * step.B / VLL + 1.0, nT);
    step.frames = frames.data();
    const int nxt = step.nxt;

    // Every parcel of the level carried out to the next one, where parcels
    // landing together merge.
    ForOwnedRows(nLat, nThreads, [&](int t, int j) {
      RowWork& rw = rowWork[static_cast<std::size_t>(t)];
      TraceForward(step, arrays, j, rw);
      Interact(step, arrays, j, rw);
    });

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
    ForOwnedRows(nLat, nThreads,
                 [&](int t, int j) { TraceBack(step, arrays, j, rowWork[static_cast<std::size_t>(t)]); });
  }
}

}  // namespace scintomo
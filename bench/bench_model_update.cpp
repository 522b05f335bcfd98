// Benchmark of one velocity and one density phase of the model and map-update
// kernels at the standard sizes: model values (MkVModeltd_in, MkGModeltd_in),
// ratios (FixModeltdn) and the map updates (MkVMaptdn0n_in, MkDMaptdn0n_in)
// for 5000 lines of sight of 40 segments on a 109 x 19 x 34 map series.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/map_update.hpp"
#include "tomography/model_values.hpp"

using namespace scintomo;

namespace {

// nPts is nLOS + 1: the 41 points of a line of sight bound its 40 segments, and weights are set
// only for the first nLOS points. The 34 map times span T1 = 80 to T2 = 113, one day apart.
constexpr int nLng = 109, nLat = 19, nT = 34, nObs = 5000, nLOS = 40, nPts = 41;
constexpr double T1 = 80.0, T2 = 113.0;
constexpr float RRS = 0.1f, DEN1AU = 5.0f;

double Ms(std::chrono::steady_clock::time_point t0) {
  return 1000.0 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double CpuMs(std::clock_t c0) {
  return 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
}

// Work holds the map-update scratch arrays, all the size of the map series. It is built once
// before the timed loop, so their allocation is never timed. views() packs them into one
// MapUpdateWork for MkVMaptdn0n_in and MkDMaptdn0n_in.
struct Work {
  Grid<float, 3> anmap{{nLng, nLat, nT}}, awtmap{{nLng, nLat, nT}}, mav{{nLng, nLat, nT}},
      fixm{{nLng, nLat, nT}}, wtsm{{nLng, nLat, nT}}, meanf{{nLng, nLat, nT}},
      fixm2{{nLng, nLat, nT}}, scratch{{nLng, nLat, nT}};
  Grid<float, 2> wtp{{nLOS, nObs}};
  std::vector<float> wtpIn = std::vector<float>(1);
  MapUpdateWork views() {
    return {anmap.view(), awtmap.view(), mav.view(),  fixm.view(), wtsm.view(),
            meanf.view(), fixm2.view(),  wtp.view(), wtpIn,       scratch.view()};
  }
};

}  // namespace

int main() {
  // Every map time gets the same XCBE pair, 100 and 103. The line-of-sight longitudes below all
  // fall between about 100.2 and 103.0, inside that pair.
  Grid<float, 2> xcbe({2, nT});
  for (int n = 1; n <= nT; ++n) {
    xcbe(1, n) = 100.0f;
    xcbe(2, n) = 103.0f;
  }
  const XcbeView XCBE = xcbe;

  // Lines of sight crossing the map series: each sweeps about half a rotation
  // in longitude and some latitude, reaching back a few days.
  LosStorage store(nPts, nObs), inStore(1, 1);
  LosPoints los = store.Points(nObs), in = inStore.Points(0);
  std::vector<float> elong(nObs);
  Grid<float, 2> wts({nLOS, nObs});
  for (int i = 1; i <= nObs; ++i) {
    // t0 runs from about 84.003 for i = 1 to about 112.997 for i = 5000. Stepping back 4 days,
    // which XCTPR reaches at m = nPts, therefore stays at or above T1 = 80.
    const double t0 = T1 + 4.0 + (T2 - T1 - 4.0) * (i - 0.5) / nObs;
    // The products with 7919 and 104729, taken modulo 1000, scatter starting longitudes and
    // latitudes without a generator. lat0 covers -60 to 59.88 and then climbs 20 degrees along the
    // line.
    const float xc0 = 100.2f + 2.3f * static_cast<float>((i * 7919) % 1000) / 1000.0f;
    const float lat0 = -60.0f + 120.0f * static_cast<float>((i * 104729) % 1000) / 1000.0f;
    // Elongations take the 70 values from 15 to 84 degrees.
    elong[i - 1] = 15.0f + static_cast<float>(i % 70);
    for (int m = 1; m <= nPts; ++m) {
      const float f = static_cast<float>(m) / nPts;
      los.XLON(m, i) = xc0 + 0.5f * f;
      los.XLPROJ(m, i) = lat0 + 20.0f * f;
      los.XCTPR(m, i) = t0 - 4.0 * f;
      // The distance is least, 0.3, at the middle point and about 1.01 to 1.05 at the ends. The
      // weights 1/RPX^2 therefore peak at the middle: about 11.1 there against about 0.9 at the
      // ends.
      los.RPX(m, i) = 0.3f + 1.5f * std::fabs(f - 0.5f);
      los.VFAC(m, i) = 1.0f;
      los.DFAC(m, i) = 1.0f;
      // The time index is found first because NearestLngIndex takes it along with XCBE.
      const int itim = NearestTimeIndex(los.XCTPR(m, i), T1, T2, nT);
      los.ITIM(m, i) = itim;
      los.LAT(m, i) = NearestLatIndex(los.XLPROJ(m, i), nLat);
      los.LON(m, i) = NearestLngIndex(los.XLON(m, i), XCBE, itim, nLng);
      if (m <= nLOS) wts(m, i) = 1.0f / (los.RPX(m, i) * los.RPX(m, i));
    }
  }

  Grid<float, 3> vmap0({nLng, nLat, nT}), dmap0({nLng, nLat, nT});
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        // Smooth patterns: speeds 450 plus or minus 150 and densities 500 plus or minus 100,
        // varying with longitude, latitude and time.
        vmap0(l, j, n) = 450.0f + 150.0f * std::sin(0.3f * static_cast<float>(l + 2 * j + n));
        dmap0(l, j, n) = 500.0f + 100.0f * std::cos(0.2f * static_cast<float>(l - j + n));
      }
  Grid<float, 3> vmap = vmap0, dmap = dmap0;
  std::vector<float> vmod(nObs), gmod(nObs), gmwti(nObs), fix(nObs), ssig(nObs), obsV(nObs),
      obsG(nObs), none(1);
  Grid<float, 2> vwt({nLOS, nObs}), gwt({nLOS, nObs}), wtpd({nLOS, nObs});
  std::vector<std::int32_t> nbs(nObs, 1);
  Work work;

  // Observations: the model of slightly different maps.
  MkVModeltd_in(XCBE, T1, T2, elong, los, wts.view(), in, none, 0.35f, nObs, 0, nLOS,
                vmap.view(), dmap.view(), nLng, nLat, nT, RRS, obsV, vwt.view(), none);
  MkGModeltd_in(XCBE, T1, T2, los, wts.view(), 0.35f, DEN1AU, in, none, nObs, 0, nLOS,
                dmap.view(), nLng, nLat, nT, RRS, obsG, gwt.view(), none, wtpd.view(), gmwti);
  // The observations are the modelled values scaled by up to 5 percent (velocity) and 10 percent
  // (g-level). They therefore differ from the model of the starting maps by a fixed, repeatable
  // amount.
  for (int i = 0; i < nObs; ++i) {
    obsV[i] *= 1.0f + 0.05f * std::sin(0.7f * static_cast<float>(i));
    obsG[i] *= 1.0f + 0.1f * std::cos(0.3f * static_cast<float>(i));
  }

  std::printf("Model and map-update kernels: %d lines of sight of %d segments, maps %d x %d x %d, "
              "%d threads\n", nObs, nLOS, nLng, nLat, nT, omp_get_max_threads());
  std::vector<double> vModel, vUpdate, gModel, gUpdate, vCpu, gCpu;
  float vsig = 0.3f, gsig = 0.3f, vmapsig = 0.1f, dmapsig = 0.1f, summary = 0.0f;
  // Each of the 7 repetitions restores the maps from vmap0 and dmap0 and resets nbs to all ones
  // before each phase. Every repetition thus starts its model and update from the same state.
  for (int rep = 0; rep < 7; ++rep) {
    vmap = vmap0;
    dmap = dmap0;
    std::fill(nbs.begin(), nbs.end(), 1);
    // The processor time covers model, ratio and update of the phase together. The wall time is
    // split into a model lap and an update lap.
    std::clock_t c = std::clock();
    auto t = std::chrono::steady_clock::now();
    MkVModeltd_in(XCBE, T1, T2, elong, los, wts.view(), in, none, 0.35f, nObs, 0, nLOS,
                  vmap.view(), dmap.view(), nLng, nLat, nT, RRS, vmod, vwt.view(), none);
    vModel.push_back(Ms(t));
    t = std::chrono::steady_clock::now();
    FixModeltdn(1, nObs, obsV, vmod, 0.35f, nbs, vsig, fix, ssig, summary);
    MkVMaptdn0n_in(los, in, vwt.view(), none, fix, nObs, 0, nLOS, nLng, nLat, nT, vmap.view(),
                   0.1f, 3000.0f, ssig, 3.0f, 1, nbs, vmapsig, work.views(), 3.0f, 14.0f, 0.65f,
                   1.0f);
    vUpdate.push_back(Ms(t));
    vCpu.push_back(CpuMs(c));

    std::fill(nbs.begin(), nbs.end(), 1);
    c = std::clock();
    t = std::chrono::steady_clock::now();
    MkGModeltd_in(XCBE, T1, T2, los, wts.view(), 0.35f, DEN1AU, in, none, nObs, 0, nLOS,
                  dmap.view(), nLng, nLat, nT, RRS, gmod, gwt.view(), none, wtpd.view(), gmwti);
    gModel.push_back(Ms(t));
    t = std::chrono::steady_clock::now();
    FixModeltdn(2, nObs, obsG, gmod, 0.35f, nbs, gsig, fix, ssig, summary);
    MkDMaptdn0n_in(los, in, gwt.view(), none, fix, nObs, 0, nLOS, nLng, nLat, nT, dmap.view(),
                   0.1f, ssig, 3.0f, 1, nbs, dmapsig, work.views(), 3.0f, 14.0f, 0.65f, 1.0f);
    gUpdate.push_back(Ms(t));
    gCpu.push_back(CpuMs(c));
  }
  // ms is taken by value, so sorting leaves the caller's vector unchanged. With 7 runs the median
  // is element 3, the fourth smallest.
  auto report = [](const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s best %7.1f ms   median %7.1f ms\n", what, ms.front(), ms[ms.size() / 2]);
  };
  std::vector<double> vPhase, gPhase;
  // A phase's wall time adds the model and update laps of the same repetition.
  for (std::size_t r = 0; r < vModel.size(); ++r) {
    vPhase.push_back(vModel[r] + vUpdate[r]);
    gPhase.push_back(gModel[r] + gUpdate[r]);
  }
  report("MkVModeltd_in", vModel);
  report("FixModeltdn + MkVMaptdn0n_in", vUpdate);
  report("velocity phase (model + ratio + update)", vPhase);
  report("MkGModeltd_in", gModel);
  report("FixModeltdn + MkDMaptdn0n_in", gUpdate);
  report("density phase (model + ratio + update)", gPhase);
  // std::clock counts processor time of the whole process, so with several threads these figures
  // can exceed the wall times.
  report("velocity phase, processor time (all threads)", vCpu);
  report("density phase, processor time (all threads)", gCpu);
  return 0;
}

// Benchmark of the line-of-sight kernels at the standard sizes: positions and
// trace-back of 5000 lines of sight of 40 segments (MkPostd_in), the change
// factors at their points (Get4DVal) and the IPS weights (MkLOSWeightsm).
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "observations/observation_set.hpp"
#include "numerics/array_view.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"
#include "tomography/grid.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/los_weights.hpp"
#include "tomography/times.hpp"

using namespace scintomo;

namespace {

constexpr int nLng = 109, nLat = 19, nRad = 31, nObs = 5000, nPts = 41, nJDCar = 2000;
constexpr float RRS = 0.1f, dR = 0.1f, dS = 0.05f;

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Wall-clock time (best and median of reps runs) and the processor time of
// the best run summed over all threads: on a machine shared with other work
// the processor time shows what the kernel itself costs.
template <class F>
void Time(const char* what, int reps, F&& f) {
  std::vector<double> ms, cpu;
  for (int r = 0; r < reps; ++r) {
    const std::clock_t c0 = std::clock();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    ms.push_back(1000.0 * Seconds(t0));
    cpu.push_back(1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const auto best = static_cast<std::size_t>(std::min_element(ms.begin(), ms.end()) - ms.begin());
  std::printf("%-40s wall best %8.1f ms, median %8.1f ms; processor %8.1f ms (%d runs)\n", what,
              sorted.front(), sorted[sorted.size() / 2], cpu[best], reps);
}

}  // namespace

int main() {
  std::vector<double> JDCar(nJDCar);
  MAP_TZERO(Earth, 1985, 1.0f, 0.01f, nJDCar, JDCar.data());

  // The velocity time grid of a standard run around 2003 day 100.
  double mjd = 0.0, yr = 0.0, doy0 = 100.3;
  int year = 2003;
  Julian8(10, year, doy0, mjd, yr);
  int nT = 44, iYrRef = 0, nDaysYr = 0;
  double T1 = 0.0, T2 = 0.0;
  std::vector<double> xcintd(55);
  std::vector<float> xcint(55), doy(55);
  std::vector<std::int32_t> iyr(55);
  Grid<float, 2> xcbe({2, 55});
  MkTimes(true, mjd, 0, 1.0f, 55, 3.0f, nLng, nJDCar, JDCar.data(), 0, nT, iYrRef, nDaysYr,
          xcintd, xcint, xcbe.view(), T1, T2, iyr, doy);
  const XcbeView XCBE(xcbe.data(), {2, nT});

  // Shift cube of a uniform 400 km/s wind.
  Grid<float, 5> shift({nLng, nLat, nRad, nT, 3}, 0.0f);
  Grid<float, 4> dvfact({nLng, nLat, nRad, nT}, 1.0f);
  for (int n = 1; n <= nT; ++n)
    for (int k = 1; k <= nRad; ++k)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) {
          shift(l, j, k, n, 1) = -static_cast<float>(k - 1) * 68.22133f * dR / 400.0f;
          shift(l, j, k, n, 3) = -static_cast<float>(k - 1) * 1731.4573f * dR / 400.0f;
        }

  // 5000 lines of sight spread over the grid's days and the sky.
  ObservationStorage store(nObs);
  ObservationSet obs = store.Set();
  for (int i = 1; i <= nObs; ++i) {
    const double d = T1 + (T2 - T1) * (i - 0.5) / nObs;
    double lng = 0, lat = 0, r = 0;
    SunNewcomb8(0, iYrRef, d, lng, lat, r);
    obs.iYr(i) = iYrRef;
    obs.Doy(i) = d;
    obs.Dist(i) = static_cast<float>(r);
    obs.XLS(i) = static_cast<float>(lng);
    obs.XCE(i) = XMAP_SC_POS8(Earth8, iYrRef, d, nJDCar, JDCar.data());
    const float side = (i % 2) ? 1.0f : -1.0f;
    obs.XLL(i) = side * (12.0f + static_cast<float>((i * 37) % 70));
    obs.XDL(i) = static_cast<float>((i * 53) % 80) - 40.0f;
    obs.Elo(i) = side * std::acos(std::cos(obs.XLL(i) * 0.0174532925f) *
                                  std::cos(obs.XDL(i) * 0.0174532925f)) / 0.0174532925f;
  }
  LosStorage los(nPts, nObs), insitu(1, 1);
  LosPoints p = los.Points(nObs), in = insitu.Points(0);

  std::printf("Line-of-sight kernels: %d lines of sight of %d points, grid %d x %d x %d x %d\n",
              nObs, nPts, nLng, nLat, nRad, nT);
  const int threads = omp_get_max_threads();
  for (int t : {1, threads}) {
    omp_set_num_threads(t);
    char label[64];
    std::snprintf(label, sizeof label, "MkPostd_in, %d thread%s", t, t > 1 ? "s" : "");
    Time(label, 7, [&] {
      MkPostd_in(XCBE, T1, T2, nDaysYr, RRS, dR, dS, nLng, nLat, nRad, nT, shift.view(), nObs,
                 nPts, obs, p, 0, in);
    });
  }
  Time("Get4DVal of DVFACT at every point", 5, [&] {
    Get4DVal(1, XCBE, T1, T2, RRS, dR, nLng, nLat, nRad, nT, dvfact.flat(), nPts * nObs,
             p.XCTIM.flat(), p.XLONP.flat(), p.XLAT.flat(), p.RPX.flat(), p.VFAC.flat());
  });
  Grid<float, 2> wts({40, nObs});
  std::vector<float> elong(obs.Elo.flat().begin(), obs.Elo.flat().begin() + nObs);
  std::vector<float> dist(obs.Dist.flat().begin(), obs.Dist.flat().begin() + nObs);
  Time("MkLOSWeightsm, IPS type 1 (once per run)", 1, [&] {
    MkLOSWeightsm(1, dS, 40, nObs, elong, dist, wts.view(), 0.2f);
  });
  return 0;
}

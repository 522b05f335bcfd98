// Timing of the kinematic model MkShiftdn0n at the standard sizes: 109
// longitudes, 19 latitudes, 31 levels, 34 map times, with slow and fast
// streams and holes in the source maps.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/traceback.hpp"

using namespace scintomo;

int main() {
  const int nLng = 109, nLat = 19, nRad = 31, nT = 34;
  // 34 map times one day apart, from day 100 to day 133.
  const double T1 = 100.0, T2 = 133.0;
  Grid<float, 2> XCBE({2, nT});
  for (int n = 1; n <= nT; ++n) {
    XCBE(1, n) = 2000.0f;
    XCBE(2, n) = 2003.0f;
  }
  Grid<float, 3> VMAP({nLng, nLat, nT}), DMAPV({nLng, nLat, nT});
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  // lat runs from -90 to 90 in 10-degree steps over the 19 latitudes. Speed is 350 plus
  // 200|lat|/90 plus 150 times the stream term plus up to 30 of noise. It ranges from about 200
  // (equator, stream trough) to 730 (pole, crest).
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        const float lat = -90.0f + 10.0f * static_cast<float>(j - 1);
        const float stream = std::sin(0.17f * static_cast<float>(l) + 0.3f * static_cast<float>(n));
        const float v = 350.0f + 200.0f * std::abs(lat) / 90.0f + 150.0f * stream + 30.0f * u(gen);
        // Each point has about a 15 percent chance of being a hole, set in both maps at once. The
        // draws come in a fixed order from seed 1, so every run of the benchmark gets the same
        // maps.
        const bool hole = u(gen) < 0.15f;
        VMAP(l, j, n) = hole ? BadR4() : v;
        // The density falls as the square of the speed: v = 400 gives 5, and v = 200 gives 20.
        DMAPV(l, j, n) = hole ? BadR4() : 5.0f * 400.0f * 400.0f / (v * v);
      }
  Grid<float, 5> XCSHIFT({nLng, nLat, nRad, nT, 3});
  Grid<float, 4> DVFACT({nLng, nLat, nRad, nT}), DDFACT({nLng, nLat, nRad, nT}),
      VTMP({nLng, nLat, nT, 3});
  Grid<float, 3> DTMP({nLng, nLat, nT}), XLTTMP({nLng, nT, 5});
  Grid<float, 2> XLTMP({nLng, nT}), XLTMPT({nLng, nT}), DTMPT({nLng, nT});

  const int calls = 5;
  // The best wall time and the best processor time are kept apart and may come from different
  // calls. The mean uses wall time over all 5 calls.
  double best = 1e30, total = 0.0, cpuBest = 1e30;
  for (int c = 0; c < calls; ++c) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    MkShiftdn0n(XCBE, T1, T2, 3.0f, nLng, nLat, nRad, nT, 400.0f, VMAP, DMAPV, XCSHIFT, DVFACT,
                DDFACT, 0.1f, 0.1f, 14.0f, 14.0f, 100.0f, 1500.0f, VTMP, DTMP, XLTTMP, XLTMP,
                XLTMPT, DTMPT);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    cpuBest = cpu < cpuBest ? cpu : cpuBest;
    best = s < best ? s : best;
    total += s;
  }
  std::printf("MkShiftdn0n 109x19x31x34: best %.3f s, mean %.3f s per call (%d calls; target 0.5 s)\n",
              best, total / calls, calls);
  std::printf("  processor time of the best call: %.3f s (the machine is shared: wall time includes waiting)\n",
              cpuBest);
  // One value from each of XCSHIFT and DDFACT, at longitude 55, latitude 10 (the equator), top
  // level 31 and map time 17, serves as a check that changes when the results change.
  std::printf("check: XCSHIFT(55,10,31,17,1) = %.4f, DDFACT range sample %.3f\n",
              XCSHIFT(55, 10, 31, 17, 1), DDFACT(55, 10, 31, 17));
  return 0;
}

// A small synthetic reconstruction for the 3D series tests: 13 longitudes
// over 3 rotations, 5 latitudes, 6 levels from 0.1 AU, six 5-day bins of
// 2008 from day 100, with a uniform 400 km/s wind of 5 cm^-3 at 1 AU and a
// constant shift (-0.01 rotation, 0 degrees, -1 day).
#pragma once

#include <vector>

#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "output/write3d.hpp"
#include "output_test_util.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo::test {

// One 1-based reconstruction state for the 3D series tests. Each grid is sized from the constants,
// and the fills are the uniform wind of the test. Every non-const member feeds Input, Volume or
// InTime, so the struct must outlive whatever those return.
struct SeriesCase {
  static constexpr int nLng = 13, nLat = 5, nRad = 6, nTim = 6, nOutMax = 40;
  // Declared first so that it is filled before the constructor body passes JDCar.data() to
  // XMAP_SC_POS8.
  std::vector<double> JDCar = Table();
  std::vector<double> XCINTD;
  Grid<float, 2> XCBE{{2, nTim}};
  // 500 is 5/0.1², the DEN1AU of Input carried as r^-2 down to the 0.1 AU base.
  Grid<float, 3> VMAP{{nLng, nLat, nTim}, 400.0f}, DMAP{{nLng, nLat, nTim}, 500.0f};
  Grid<float, 5> XCSHIFT{{nLng, nLat, nRad, nTim, 3}};
  Grid<float, 4> DVFACT{{nLng, nLat, nRad, nTim}, 1.0f}, DDFACT{{nLng, nLat, nRad, nTim}, 1.0f};
  Grid<float, 2> VM{{nLng, nLat}}, DM{{nLng, nLat}};
  Grid<float, 3> V3D{{nLng, nLat, nRad}}, D3D{{nLng, nLat, nRad}};
  // 40 output-time slots, which is the capacity for the output times produced with the nSub that a
  // test passes.
  std::vector<float> TT3D = std::vector<float>(nOutMax);
  Grid<float, 5> XC3DT{{3, nLng, nLat, nRad, nOutMax}};
  Grid<float, 4> V3DT{{nLng, nLat, nRad, nOutMax}}, D3DT{{nLng, nLat, nRad, nOutMax}};

  SeriesCase() {
    // Seven bin edges, 100, 105, …, 130, so bin i spans XCINTD[i-1] to XCINTD[i].
    for (int i = 0; i <= nTim; ++i) XCINTD.push_back(100.0 + 5.0 * i);
    for (int i = 1; i <= nTim; ++i) {
      // Earth's Carrington variable at the middle of bin i (edge + 2.5 days). The map range of
      // that bin runs 1.5 rotations either side of it.
      const float mid = XMAP_SC_POS8(Earth8, 2008, XCINTD[static_cast<std::size_t>(i - 1)] + 2.5, 2000, JDCar.data());
      XCBE(1, i) = mid - 1.5f;
      XCBE(2, i) = mid + 1.5f;
    }
    for (int l = 1; l <= nLng; ++l)
      for (int j = 1; j <= nLat; ++j)
        for (int k = 1; k <= nRad; ++k)
          for (int n = 1; n <= nTim; ++n) {
            // Only components 1 and 3 are set. Component 2 keeps the value it was constructed
            // with.
            XCSHIFT(l, j, k, n, 1) = -0.01f;
            XCSHIFT(l, j, k, n, 3) = -1.0f;
          }
  }
  // The Carrington start-date table of the run (built once).
  static const std::vector<double>& Table() {
    // Built by the first call only. MAP_TZERO's console output is captured and dropped so that it
    // does not mix with a test's own capture.
    static const std::vector<double> table = [] {
      std::vector<double> t(2000);
      Captured([&] { MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, t.data()); });
      return t;
    }();
    return table;
  }
  // Earth's Carrington variable at output time m (1-based) with nSub sub-steps.
  float X(int m, int nSub) const {
    // With nSub = 1: m = 1 gives i = 1, j = 0, t = 100. m = 2 gives t = 102.5. m = 3 gives i = 2,
    // j = 0, t = 105. XCINTD[i] exists only while i ≤ nTim.
    const int i = (m - 1) / (nSub + 1) + 1, j = (m - 1) % (nSub + 1);
    const double t0 = XCINTD[static_cast<std::size_t>(i - 1)];
    const double t = t0 + j * (XCINTD[static_cast<std::size_t>(i)] - t0) / (nSub + 1);
    return XMAP_SC_POS8(Earth8, 2008, t, 2000, JDCar.data());
  }
  SeriesInput Input(int iMode, const char* prefix, int nSub) const {
    SeriesInput in;
    in.iMode = iMode;
    in.cPrefix = prefix;
    in.iIter = 10;
    in.nIter = 9;
    in.nSub = nSub;
    in.iOffset = 1757;
    in.XCINTD = XCINTD;
    in.XCBE = XCBE.view();
    // T1 and T2 are the middles of the first and last bins (100 + 2.5 and 125 + 2.5).
    in.T1 = 102.5;
    in.T2 = 127.5;
    in.iYr = 2008;
    // The 6 levels run from 0.1 AU in 0.1 AU steps, up to 0.6 AU.
    in.RRS = 0.1f;
    in.dR = 0.1f;
    in.nLng = nLng, in.nLat = nLat, in.nRad = nRad, in.nTim = nTim;
    in.nCar = 2000;
    in.JDCar = JDCar.data();
    in.run.DEN1AU = 5.0f;
    in.VMAP = VMAP.view();
    in.DMAP = DMAP.view();
    in.XCSHIFT = XCSHIFT.view();
    in.DVFACT = DVFACT.view();
    in.DDFACT = DDFACT.view();
    return in;
  }
  // Wraps the per-time map and volume buffers of this object as views, so the series code writes
  // straight into VM, DM, V3D and D3D.
  SeriesVolume Volume() {
    SeriesVolume v;
    v.VM = View<float, 2>(VM.data(), {nLng, nLat});
    v.DM = View<float, 2>(DM.data(), {nLng, nLat});
    v.V3D = View<float, 3>(V3D.data(), {nLng, nLat, nRad});
    v.D3D = View<float, 3>(D3D.data(), {nLng, nLat, nRad});
    return v;
  }
  // The time-series views keep all nOutMax slots. The code under test uses only as many as it
  // produces.
  SeriesInTime InTime() {
    return {std::span<float>(TT3D), View<float, 5>(XC3DT.data(), {3, nLng, nLat, nRad, nOutMax}),
            View<float, 4>(V3DT.data(), {nLng, nLat, nRad, nOutMax}),
            View<float, 4>(D3DT.data(), {nLng, nLat, nRad, nOutMax})};
  }
};

}  // namespace scintomo::test

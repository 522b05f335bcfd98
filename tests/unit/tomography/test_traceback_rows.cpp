// The interaction of one latitude row: every node of the next level takes the
// mass-weighted mean velocity of the parcels landing less than one step from
// it in longitude and in time, among those its travel-time window allows,
// summed longitude by longitude, time by time. The row code scatters parcels
// onto their nodes; here each node searches its window as the rule is stated,
// and the two must agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/traceback_rows.hpp"

namespace scintomo::traceback_detail {
namespace {

// Velocity by the window search at node (m, p), from the row's parcels.
float SearchedVelocity(const LevelStep& s, const RowWork& w, int m, int p) {
  float S = 0.0f, W = 0.0f;
  const int lFirst = std::max(1, m + s.lonMin), lLast = std::min(s.nLng, m + s.lonMax + 1);
  const int nFirst = std::max(1, p - 1 - s.tMax), nLast = std::min(s.nT, std::max(1, p - s.tMin));
  for (int l = lFirst; l <= lLast; ++l) {
    for (int n = nFirst; n <= nLast; ++n) {
      const std::ptrdiff_t i = Parcel(s, l, n);
      const float x = w.xLand[i], t = w.tLand[i];
      if (!(x > 0.0f && x < static_cast<float>(s.nLng) + 1.0f && t > 0.0f && t < static_cast<float>(s.nT) + 1.0f))
        continue;
      const float dl = std::abs(x - static_cast<float>(m)), dp = std::abs(t - static_cast<float>(p));
      if (!(dl < 1.0f && dp < 1.0f)) continue;
      const float wt = (1.0f - dl) * (1.0f - dp);
      const float r = w.plane[0][i], dd = w.plane[2][i], V = w.plane[1][i];
      const float wm = IsBad(r) ? wt : std::max(0.0f, wt * dd * r);
      W += wm;
      S += wm * V;
    }
  }
  return W > 0.0f ? S / W : BadR4();
}

TEST(TracebackRows, InteractionGivesWhatEveryNodeSearchingItsWindowGives) {
  const int nLng = 41, nLat = 3, nRad = 3, nT = 17;
  // Slow and fast wind with holes (bad and zero velocities, bad densities),
  // on maps of two rotations every six hours; windows wide, and narrow enough
  // to leave out the slowest and fastest parcels.
  struct Case {
    float VLL, VUL;
  };
  for (const Case c : {Case{200.0f, 900.0f}, Case{350.0f, 450.0f}, Case{100.0f, 3000.0f}}) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Grid<float, 4> VTMP({nLng, nLat, nT, 3}), DVFACT({nLng, nLat, nRad, nT}), DDFACT({nLng, nLat, nRad, nT});
    Grid<float, 3> DTMP({nLng, nLat, nT});
    Grid<float, 5> XCSHIFT({nLng, nLat, nRad, nT, 3});
    for (float& v : VTMP.flat()) {
      const float a = u(gen);
      v = a < 0.05f ? BadR4() : (a < 0.07f ? 0.0f : 100.0f + 800.0f * u(gen));
    }
    for (float& d : DTMP.flat()) d = u(gen) < 0.1f ? BadR4() : 2.0f + 10.0f * u(gen);
    for (float& f : DDFACT.flat()) f = 0.5f + u(gen);
    for (float& x : XCSHIFT.flat()) x = -0.3f * u(gen);
    std::vector<float> xc(static_cast<std::size_t>(nLng) * (nT + 1));
    std::vector<MapFrame> frames(static_cast<std::size_t>(nT) + 1);
    for (int n = 1; n <= nT; ++n) {
      for (int l = 1; l <= nLng; ++l)
        xc[static_cast<std::size_t>(n * nLng + l - 1)] = 1002.0f - 2.0f * static_cast<float>(l - 1) / static_cast<float>(nLng - 1);
      frames[static_cast<std::size_t>(n)] = {1002.0f, static_cast<float>(nLng - 1) / 2.0f, 100.0 + 0.25 * (n - 1),
                                             xc.data() + static_cast<std::size_t>(n) * nLng};
    }
    LevelStep s;
    s.nLng = nLng, s.nT = nT, s.k = 1, s.cur = 1, s.nxt = 2;
    s.A = 68.22133f * 0.1f, s.B = 1731.4573f * 0.1f, s.T1 = 100.0, s.h = 4.0;
    const float g = static_cast<float>(nLng - 1) / 2.0f;
    s.lonMin = static_cast<int>(g * s.A / c.VUL), s.lonMax = static_cast<int>(g * s.A / c.VLL + 1.0f);
    s.tMin = static_cast<int>(s.h * s.B / c.VUL), s.tMax = static_cast<int>(s.h * s.B / c.VLL + 1.0);
    s.frames = frames.data();
    const TraceArrays arrays{XCSHIFT, DVFACT, DDFACT, VTMP, DTMP};
    std::vector<float> planes(8 * static_cast<std::size_t>(nLng) * nT);
    RowWork w;
    w.Resize(nLng, nT);
    for (int p = 0; p < 5; ++p) w.plane[p] = planes.data() + p * nLng * nT;
    w.xLand = planes.data() + 5 * nLng * nT;
    w.tLand = planes.data() + 6 * nLng * nT;
    w.dRow = planes.data() + 7 * nLng * nT;
    int reached = 0;
    for (int j = 1; j <= nLat; ++j) {
      TraceForward(s, arrays, j, w);
      Interact(s, arrays, j, w);
      for (int p = 1; p <= nT; ++p) {
        for (int m = 1; m <= nLng; ++m) {
          const float want = SearchedVelocity(s, w, m, p);
          reached += !IsBad(want);
          ASSERT_EQ(std::bit_cast<std::uint32_t>(VTMP(m, j, p, 2)), std::bit_cast<std::uint32_t>(want))
              << "node (" << m << ", " << p << ") of row " << j << ", limits " << c.VLL << "-" << c.VUL;
        }
      }
    }
    EXPECT_GT(reached, nLat * nLng * nT / 2);  // the case is not an empty one
  }
}

}  // namespace
}  // namespace scintomo::traceback_detail

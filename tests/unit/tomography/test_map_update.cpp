// Spread of the observed-to-model ratios onto the source cells and the map
// update with its crossing counts, rejection and convergence report.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/bad_values.hpp"
#include "tomography/map_update.hpp"

namespace scintomo {
namespace {

// nLOS segments are weighted per line, but each line stores 41 points (see the fixture's storage);
// nIn is the single in-situ point of the fixture.
constexpr int nLng = 13, nLat = 7, nT = 4, nLOS = 40, nObs = 6, nIn = 1;
// Row 4 of the 7 latitude rows, which run from -90 to 90 degrees in 30-degree steps, is the
// equator.
constexpr int kEquator = 4;

// Owning storage of the work maps of one update.
struct Work {
  // wtpIn holds one entry per in-situ point, so a test with more in-situ points must pass their
  // count here.
  explicit Work(int nInPoints = nIn) : wtpIn(static_cast<std::size_t>(nInPoints)) {}
  Grid<float, 3> anmap{{nLng, nLat, nT}}, awtmap{{nLng, nLat, nT}}, mav{{nLng, nLat, nT}},
      fixm{{nLng, nLat, nT}}, wtsm{{nLng, nLat, nT}}, meanf{{nLng, nLat, nT}},
      fixm2{{nLng, nLat, nT}}, scratch{{nLng, nLat, nT}};
  Grid<float, 2> wtp{{nLOS, nObs}};
  std::vector<float> wtpIn;
  // The braced list fills MapUpdateWork in member order, so this order must follow that struct's
  // members.
  MapUpdateWork views() {
    return {anmap.view(), awtmap.view(), mav.view(),  fixm.view(), wtsm.view(),
            meanf.view(), fixm2.view(),  wtp.view(), wtpIn,       scratch.view()};
  }
};

class MapUpdate : public testing::Test {
 protected:
  // Line points are stored 41 to a line, while the shares and the update cover only the first nLOS
  // of them.
  MapUpdate() : losStore_(41, nObs), inStore_(1, nIn), shares_({nLOS, nObs}), map_({nLng, nLat, nT}) {
    los_ = losStore_.Points(nObs);
    in_ = inStore_.Points(nIn);
    // Each line of sight sweeps along longitude through a few cells of one
    // latitude row and time, several segments per cell.
    for (int i = 1; i <= nObs; ++i)
      for (int m = 1; m <= 41; ++m) {
        los_.LON(m, i) = 2 + (m - 1) / 8 + (i - 1) % 3;
        los_.LAT(m, i) = 3 + (i - 1) % 3;
        los_.ITIM(m, i) = 1 + (i - 1) % nT;
      }
    for (int i = 1; i <= nObs; ++i)
      for (int m = 1; m <= nLOS; ++m) shares_(m, i) = 1.0f / nLOS;
    // Lines reach at most longitude 9, so this cell is crossed only by the in-situ point.
    in_.LON(1, 1) = 11;
    in_.LAT(1, 1) = 6;
    in_.ITIM(1, 1) = 2;
    for (int n = 1; n <= nT; ++n)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l)
          map_(l, j, n) = 350.0f + 10.0f * static_cast<float>(l) + static_cast<float>(j * n);
    // Kept so each test can compare the updated map with the map before the update.
    original_ = map_;
  }

  // Counts only segments 1..nLOS, not the 41st point, which matches which cells the update leaves
  // filled.
  bool Crossed(int l, int j, int n) const {
    for (int i = 1; i <= nObs; ++i)
      for (int m = 1; m <= nLOS; ++m)
        if (los_.LON(m, i) == l && los_.LAT(m, i) == j && los_.ITIM(m, i) == n) return true;
    return in_.LON(1, 1) == l && in_.LAT(1, 1) == j && in_.ITIM(1, 1) == n;
  }

  // fix and ssig are kept as members so they stay alive through the call; the report is captured
  // from stdout so tests can search its text.
  std::string RunV(std::vector<float> fix, std::vector<float> ssig, int reject, float anlimit,
                   float vlim = 3000.0f) {
    fix_ = std::move(fix);
    ssig_ = std::move(ssig);
    testing::internal::CaptureStdout();
    MkVMaptdn0n_in(los_, in_, shares_.view(), inShares_, fix_, nObs, nIn, nLOS, nLng, nLat, nT,
                   map_.view(), anlimit, vlim, ssig_, 3.0f, reject, nbs_, sig_, work_.views(),
                   3.0f, 20.0f, 0.65f, 1.0f);
    return testing::internal::GetCapturedStdout();
  }

  LosStorage losStore_, inStore_;
  LosPoints los_, in_;
  Grid<float, 2> shares_;
  // Each in-situ point carries a full share of 1.
  std::vector<float> inShares_ = std::vector<float>(nIn, 1.0f);
  Grid<float, 3> map_, original_;
  std::vector<float> fix_, ssig_;
  // One entry per line, then per in-situ point. An entry of 0 leaves that observation out of the
  // update, and a rejecting run sets an outlier's entry to 0.
  std::vector<std::int32_t> nbs_ = std::vector<std::int32_t>(nObs + nIn, 1);
  // Starts nonzero so tests can see that the update overwrites it.
  float sig_ = 0.5f;
  Work work_;
};

// With every ratio 1, no cell changes, no source lies beyond 3 sigma, and every cell that nothing
// crosses becomes a hole.
TEST_F(MapUpdate, UnitRatiosLeaveCrossedCellsUnchanged) {
  const std::string out =
      RunV(std::vector<float>(nObs + nIn, 1.0f), std::vector<float>(nObs + nIn, 0.0f), 1, 0.01f);
  int crossed = 0;
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        if (Crossed(l, j, n)) {
          ++crossed;
          EXPECT_EQ(map_(l, j, n), original_(l, j, n));
        } else {
          EXPECT_TRUE(IsBad(map_(l, j, n))) << l << " " << j << " " << n;
        }
      }
  // Guards against a geometry that crosses too few cells for the check to mean much.
  EXPECT_GT(crossed, 10);
  EXPECT_EQ(sig_, 0.0f);
  EXPECT_NE(out.find("velocity sources above 3.0 sigma:  0.0%"), std::string::npos) << out;
  EXPECT_NE(out.find("you just removed   0 sources"), std::string::npos) << out;
  EXPECT_NE(out.find("V map convergence =      0.0, from last =   100.0%"), std::string::npos)
      << out;
}

TEST_F(MapUpdate, RatiosScaleTheCellsBelowTheVelocityLimit) {
  map_(2, 3, 1) = 900.0f;  // at or above the limit: ratio 1
  original_ = map_;
  RunV(std::vector<float>(nObs + nIn, 2.0f), std::vector<float>(nObs + nIn, 0.0f), 1, 0.01f,
       900.0f);
  EXPECT_FLOAT_EQ(map_(3, 3, 1), 2.0f * original_(3, 3, 1));
  EXPECT_FLOAT_EQ(map_(11, 6, 2), 2.0f * original_(11, 6, 2));  // in-situ cell
  EXPECT_FLOAT_EQ(map_(2, 3, 1), 900.0f);
}

// No cell reaches 1e6 crossings, so every cell turns into a hole.
TEST_F(MapUpdate, CellsBelowTheCrossingLimitBecomeHoles) {
  RunV(std::vector<float>(nObs + nIn, 1.0f), std::vector<float>(nObs + nIn, 0.0f), 1, 1.0e6f);
  for (float v : map_.flat()) EXPECT_TRUE(IsBad(v));
}

TEST_F(MapUpdate, SegmentsInOneCellCountAsOneCrossing) {
  // Every segment of one line of sight in a single equatorial cell.
  for (int i = 1; i <= nObs; ++i)
    for (int m = 1; m <= 41; ++m) {
      los_.LON(m, i) = 7;
      los_.LAT(m, i) = kEquator;
      los_.ITIM(m, i) = 2;
    }
  nbs_.assign(nObs + nIn, 0);
  nbs_[0] = 1;
  RunV(std::vector<float>(nObs + nIn, 1.0f), std::vector<float>(nObs + nIn, 0.0f), 1, 0.01f);
  EXPECT_NEAR(work_.anmap(7, kEquator, 2), 1.0f, 1e-5f);
}

TEST_F(MapUpdate, SegmentsWithoutASourcePointAreLeftOut) {
  // Segments 9-16 of line 1 are the only ones in cell (3, 3, 1).
  for (int m = 9; m <= 16; ++m) MarkWithoutSource(los_, m, 1);
  RunV(std::vector<float>(nObs + nIn, 2.0f), std::vector<float>(nObs + nIn, 0.0f), 1, 0.01f);
  EXPECT_TRUE(IsBad(map_(3, 3, 1)));
  EXPECT_FLOAT_EQ(map_(2, 3, 1), 2.0f * original_(2, 3, 1));
  EXPECT_FLOAT_EQ(map_(4, 3, 1), 2.0f * original_(4, 3, 1));
  for (int m = 9; m <= 16; ++m) EXPECT_EQ(work_.wtp(m, 1), 0.0f) << m;
  EXPECT_FLOAT_EQ(work_.wtp(17, 1), 1.0f / nLOS);
}

TEST_F(MapUpdate, OutliersAreRemovedOnlyWhenRejecting) {
  std::vector<float> ssig(nObs + nIn, 0.0f);
  ssig[1] = -4.0f;
  std::string out = RunV(std::vector<float>(nObs + nIn, 1.0f), ssig, 0, 0.01f);
  EXPECT_EQ(nbs_[1], 1);
  EXPECT_NE(out.find("sigma: 16.7%"), std::string::npos) << out;
  EXPECT_EQ(out.find("you just removed"), std::string::npos) << out;
  out = RunV(std::vector<float>(nObs + nIn, 1.0f), ssig, 1, 0.01f);
  EXPECT_EQ(nbs_[1], 0);
  EXPECT_NE(out.find("you just removed   1 sources"), std::string::npos) << out;
}

// Ratios of 0.8 to 1.22 differ per observation. map_ and sig_ are reset between runs so both runs
// start alike, and holes are compared through IsBad rather than ==.
TEST_F(MapUpdate, ResultsDoNotDependOnTheNumberOfThreads) {
  std::vector<float> fix(nObs + nIn);
  for (int i = 0; i < nObs + nIn; ++i) fix[i] = 0.8f + 0.07f * static_cast<float>(i);
  omp_set_num_threads(1);
  RunV(fix, std::vector<float>(nObs + nIn, 0.0f), 1, 0.01f);
  const Grid<float, 3> one = map_;
  const float sig1 = sig_;
  map_ = original_;
  sig_ = 0.5f;
  omp_set_num_threads(2);
  RunV(fix, std::vector<float>(nObs + nIn, 0.0f), 1, 0.01f);
  EXPECT_EQ(sig1, sig_);
  for (std::size_t k = 0; k < map_.size(); ++k) {
    const float a = one.data()[k], b = map_.data()[k];
    EXPECT_TRUE(a == b || (IsBad(a) && IsBad(b))) << k;
  }
  // A nonzero sigma shows that the ratios really differed, so the comparison is not between two
  // trivial maps.
  EXPECT_GT(sig_, 0.0f);
}

// The shares are negative here: the density update still scales cell (3, 3, 1) by the ratio 1.5,
// so it uses the shares' absolute values. It takes no velocity limit.
TEST_F(MapUpdate, DensityUpdateTakesEveryRatioAndAbsoluteShares) {
  for (int i = 1; i <= nObs; ++i)
    for (int m = 1; m <= nLOS; ++m) shares_(m, i) = -1.0f / nLOS;
  fix_.assign(nObs + nIn, 1.5f);
  ssig_.assign(nObs + nIn, 0.0f);
  testing::internal::CaptureStdout();
  MkDMaptdn0n_in(los_, in_, shares_.view(), inShares_, fix_, nObs, nIn, nLOS, nLng, nLat, nT,
                 map_.view(), 0.01f, ssig_, 3.0f, 1, nbs_, sig_, work_.views(), 3.0f, 20.0f,
                 0.65f, 1.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FLOAT_EQ(map_(3, 3, 1), 1.5f * original_(3, 3, 1));
  EXPECT_NE(out.find("MkDMapn"), std::string::npos);
  EXPECT_NE(out.find("density sources above"), std::string::npos);
  EXPECT_NE(out.find("D map convergence ="), std::string::npos);
}

// Every cell crossed by exactly one in-situ point: a uniform count of 1,
// which the smoothing over the sphere and along time keeps. The compensation
// for the smaller cells away from the equator multiplies the count of a row
// at latitude b by sqrt(1/cos b): 1 at the equator, 1/sqrt(cos 30) = 1.07457
// at 30 degrees, sqrt(2) = 1.41421 at 60 degrees and, with b = 90 - 90/nLat at
// the poles, 1/sqrt(sin(90/7 degrees)) = 2.11987 there. A cell is kept when
// its count reaches the limit, exactly at the limit included.
TEST(MapUpdateCounts, AcceptanceAtTheCrossingLimitAndCompensationAwayFromTheEquator) {
  // One in-situ point per cell, numbered k in the order of the loops below, so every cell has a
  // raw count of 1.
  const int nCells = nLng * nLat * nT;
  LosStorage losStore(41, nObs), inStore(1, nCells);
  const LosPoints los = losStore.Points(nObs), in = inStore.Points(nCells);
  for (int n = 1, k = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l, ++k) {
        in.LON(1, k) = l;
        in.LAT(1, k) = j;
        in.ITIM(1, k) = n;
      }
  const Grid<float, 2> shares({nLOS, nObs}, 1.0f / nLOS);
  const std::vector<float> inShares(static_cast<std::size_t>(nCells), 1.0f);
  const std::vector<float> fix(static_cast<std::size_t>(nObs + nCells), 1.0f);
  const std::vector<float> ssig(static_cast<std::size_t>(nObs + nCells), 0.0f);
  struct Case {
    float limit;
    std::vector<int> keptRows;  // rows 1..7: -90, -60, -30, 0, 30, 60, 90 degrees
  };
  // Each limit lies just below or just above one of the compensated counts 1, 1.07457, 1.41421 and
  // 2.11987. nextafter(1) is the smallest float above 1, so it drops only the equator row, whose
  // count is exactly 1.
  const Case cases[] = {
      {1.0f, {1, 2, 3, 4, 5, 6, 7}},
      {std::nextafter(1.0f, 2.0f), {1, 2, 3, 5, 6, 7}},
      {1.0745f, {1, 2, 3, 5, 6, 7}},
      {1.0747f, {1, 2, 6, 7}},
      {1.4142f, {1, 2, 6, 7}},
      {1.4143f, {1, 7}},
      {2.1198f, {1, 7}},
      {2.1200f, {}},
  };
  for (const bool velocity : {true, false})
    for (const Case& c : cases) {
      Grid<float, 3> map({nLng, nLat, nT}, 500.0f);
      std::vector<std::int32_t> nbs(static_cast<std::size_t>(nObs + nCells), 1);
      // With the lines' nbs entries at 0, only the in-situ points count.
      for (int i = 0; i < nObs; ++i) nbs[static_cast<std::size_t>(i)] = 0;
      float sig = 0.5f;
      Work work(nCells);
      testing::internal::CaptureStdout();
      if (velocity)
        MkVMaptdn0n_in(los, in, shares.view(), inShares, fix, nObs, nCells, nLOS, nLng, nLat, nT,
                       map.view(), c.limit, 3000.0f, ssig, 3.0f, 1, nbs, sig, work.views(), 3.0f,
                       20.0f, 0.65f, 1.0f);
      else
        MkDMaptdn0n_in(los, in, shares.view(), inShares, fix, nObs, nCells, nLOS, nLng, nLat, nT,
                       map.view(), c.limit, ssig, 3.0f, 1, nbs, sig, work.views(), 3.0f, 20.0f,
                       0.65f, 1.0f);
      testing::internal::GetCapturedStdout();
      // A row keeps its cells exactly when the case lists it; a failure prints the count so the
      // compensation can be checked.
      for (int j = 1; j <= nLat; ++j) {
        const bool kept = std::find(c.keptRows.begin(), c.keptRows.end(), j) != c.keptRows.end();
        for (int n = 1; n <= nT; ++n)
          for (int l = 1; l <= nLng; ++l)
            ASSERT_EQ(IsBad(map(l, j, n)), !kept)
                << (velocity ? "velocity" : "density") << ", limit " << c.limit << ", row " << j
                << ", count " << work.anmap(l, j, n);
      }
    }
}

}  // namespace
}  // namespace scintomo

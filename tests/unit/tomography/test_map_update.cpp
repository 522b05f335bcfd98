// Spread of the observed-to-model ratios onto the source cells and the map
// update with its crossing counts, rejection and convergence report.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "numerics/bad_values.hpp"
#include "tomography/map_update.hpp"

namespace scintomo {
namespace {

constexpr int nLng = 13, nLat = 7, nT = 4, nLOS = 40, nObs = 6, nIn = 1;
constexpr int kEquator = 4;

// Owning storage of the work maps of one update.
struct Work {
  Grid<float, 3> anmap{{nLng, nLat, nT}}, awtmap{{nLng, nLat, nT}}, mav{{nLng, nLat, nT}},
      fixm{{nLng, nLat, nT}}, wtsm{{nLng, nLat, nT}}, meanf{{nLng, nLat, nT}},
      fixm2{{nLng, nLat, nT}}, scratch{{nLng, nLat, nT}};
  Grid<float, 2> wtp{{nLOS, nObs}};
  std::vector<float> wtpIn = std::vector<float>(nIn);
  MapUpdateWork views() {
    return {anmap.view(), awtmap.view(), mav.view(),  fixm.view(), wtsm.view(),
            meanf.view(), fixm2.view(),  wtp.view(), wtpIn,       scratch.view()};
  }
};

class MapUpdate : public testing::Test {
 protected:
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
    in_.LON(1, 1) = 11;
    in_.LAT(1, 1) = 6;
    in_.ITIM(1, 1) = 2;
    for (int n = 1; n <= nT; ++n)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l)
          map_(l, j, n) = 350.0f + 10.0f * static_cast<float>(l) + static_cast<float>(j * n);
    original_ = map_;
  }

  bool Crossed(int l, int j, int n) const {
    for (int i = 1; i <= nObs; ++i)
      for (int m = 1; m <= nLOS; ++m)
        if (los_.LON(m, i) == l && los_.LAT(m, i) == j && los_.ITIM(m, i) == n) return true;
    return in_.LON(1, 1) == l && in_.LAT(1, 1) == j && in_.ITIM(1, 1) == n;
  }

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
  std::vector<float> inShares_ = std::vector<float>(nIn, 1.0f);
  Grid<float, 3> map_, original_;
  std::vector<float> fix_, ssig_;
  std::vector<std::int32_t> nbs_ = std::vector<std::int32_t>(nObs + nIn, 1);
  float sig_ = 0.5f;
  Work work_;
};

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
  EXPECT_GT(sig_, 0.0f);
}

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

}  // namespace
}  // namespace scintomo

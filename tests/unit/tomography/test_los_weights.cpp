// Line-of-sight weights: the quadrature, the IPS and Thomson weights and the
// weight table of a set of observations.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "console/run_end.hpp"
#include "tomography/los_weights.hpp"

namespace scintomo {
namespace {

TEST(Simpson, IntegratesCubicsExactlyAndConvergesOnSmoothFunctions) {
  int n = 0;
  EXPECT_NEAR(Simpson([](float x) { return x * x * x - 2.0f * x; }, 0.0f, 2.0f, 1e-6f, 10, n),
              0.0f, 1e-6f);
  const float s = Simpson([](float x) { return std::sin(x); }, 0.0f, 3.14159265f, 1e-6f, 13, n);
  EXPECT_NEAR(s, 2.0f, 1e-5f);
  EXPECT_GT(n, 4);
  EXPECT_EQ(Simpson([](float x) { return x; }, 1.0f, 1.0f, 1e-5f, 13, n), 0.0f);
  // Reversed limits change the sign.
  EXPECT_NEAR(Simpson([](float x) { return x * x; }, 3.0f, 0.0f, 1e-6f, 10, n), -9.0f, 1e-5f);
}

TEST(IpsWeights, ZeroAtTheObserverAndPositiveBeyond) {
  EXPECT_EQ(AIPS_WTF(1, 0.0f), 0.0f);
  EXPECT_EQ(IPSFuncQ(0.0f, 1.0e5f, 70.0f), 0.0f);
  for (int type = 1; type <= 3; ++type) {
    const float w1 = AIPS_WTF(type, 0.1f);
    const float w2 = AIPS_WTF(type, 1.0f);
    EXPECT_GT(w1, 0.0f);
    EXPECT_GT(w2, 0.0f);
    EXPECT_TRUE(std::isfinite(w1) && std::isfinite(w2));
  }
}

TEST(IpsWeights, UnknownTypeEndsTheRun) {
  EXPECT_THROW(AIPS_WTF(4, 0.5f), RunEnd);
  std::vector<float> elong{30.0f}, dist{1.0f}, wts(40);
  View<float, 2> W(wts.data(), {40, 1});
  EXPECT_THROW(MkLOSWeightsm(4, 0.05f, 40, 1, elong, dist, W, 0.2f), RunEnd);
}

TEST(ThomsonWeights, FallOffAwayFromTheSunAndFinite) {
  // Along a line of sight at 30 degrees the weight peaks near closest approach.
  const float near = THOM_WTF(1.0f, 0.866f, 30.0f, 1);
  const float far = THOM_WTF(1.0f, 1.8f, 30.0f, 1);
  EXPECT_GT(near, far);
  EXPECT_GT(far, 0.0f);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(std::isfinite(THOM_WTF(1.0f, 0.5f, 60.0f, k)));
}

TEST(LosWeights, IpsWeightTableIsThreadIndependentAndFallsWithDistance) {
  const int nObs = 6, nLOS = 40;
  std::vector<float> elong{20.0f, -35.0f, 50.0f, 75.0f, 90.0f, 120.0f};
  std::vector<float> dist{0.99f, 1.0f, 1.01f, 0.985f, 1.0f, 1.016f};
  std::vector<float> w1(nLOS * nObs), w2(nLOS * nObs);
  omp_set_num_threads(1);
  MkLOSWeightsm(1, 0.05f, nLOS, nObs, elong, dist, View<float, 2>(w1.data(), {nLOS, nObs}), 0.2f);
  omp_set_num_threads(2);
  MkLOSWeightsm(1, 0.05f, nLOS, nObs, elong, dist, View<float, 2>(w2.data(), {nLOS, nObs}), 0.2f);
  EXPECT_EQ(w1, w2);
  // The weight of the segment nearest the Sun beats that of the farthest one.
  const View<float, 2> W(w1.data(), {nLOS, nObs});
  EXPECT_GT(W(20, 1), W(40, 1));
  for (float w : w1) EXPECT_GE(w, 0.0f);
  // The two signs of an elongation give the same weights.
  std::vector<float> e2{35.0f}, d2{1.0f}, wa(nLOS), wb(nLOS);
  std::vector<float> e3{-35.0f};
  MkLOSWeightsm(1, 0.05f, nLOS, 1, e2, d2, View<float, 2>(wa.data(), {nLOS, 1}), 0.2f);
  MkLOSWeightsm(1, 0.05f, nLOS, 1, e3, d2, View<float, 2>(wb.data(), {nLOS, 1}), 0.2f);
  EXPECT_EQ(wa, wb);
}

TEST(LosWeights, ThomsonTableScalesWithSegmentLength) {
  std::vector<float> elong{40.0f}, dist{1.0f}, w(40);
  MkLOSWeightsm(5, 0.05f, 40, 1, elong, dist, View<float, 2>(w.data(), {40, 1}), 0.2f);
  EXPECT_FLOAT_EQ(w[10], THOM_WTF(1.0f, 10.5f * 0.05f, 40.0f, 1) * 0.05f);
}

}  // namespace
}  // namespace scintomo

// Observed-to-model ratios and the convergence report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tomography/map_update.hpp"

namespace scintomo {
namespace {

// Holds what one FixModeltdn call leaves behind: fix and ssig per observation, sig as the
// convergence value (passed in holding the previous one and overwritten), summary as the summed
// ratio, and out as the captured report text.
struct FixResult {
  std::vector<float> fix, ssig;
  float sig, summary;
  std::string out;
};

FixResult RunFix(int kind, const std::vector<float>& obs, const std::vector<float>& model,
                 const std::vector<std::int32_t>& nbs, float sigPrevious, float pw = 0.35f) {
  // fix and ssig start at -7 in every slot, so a test can tell which observations FixModeltdn
  // skipped, since a skipped slot still reads -7 afterwards.
  FixResult r{std::vector<float>(obs.size(), -7.0f), std::vector<float>(obs.size(), -7.0f),
              sigPrevious, 0.0f, {}};
  // Stdout is captured around the call so the convergence report lines can be searched in r.out.
  testing::internal::CaptureStdout();
  FixModeltdn(kind, static_cast<int>(obs.size()), obs, model, pw, nbs, r.sig, r.fix, r.ssig,
              r.summary);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

TEST(FixModel, MatchingObservationsGiveZeroConvergence) {
  const auto r = RunFix(1, {400, 500, 650}, {400, 500, 650}, {1, 1, 1}, 0.2f);
  EXPECT_EQ(r.fix, (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(r.sig, 0.0f);
  EXPECT_EQ(r.ssig, (std::vector<float>{0, 0, 0}));
  EXPECT_FLOAT_EQ(r.summary, 1.0f);
  EXPECT_NE(r.out.find("V convergence =    0.0, from last =  100.0%"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Summed model to observed velocity ratio     1.0"), std::string::npos)
      << r.out;
}

TEST(FixModel, RatiosAreClampedAndUnusedObservationsLeftAlone) {
  // Worked ratios: 500/10 = 50 is clamped to 10, 1/100 = 0.01 is clamped to 0.1, and 800/400 = 2
  // is kept. The entry with nbs 0 is skipped. The deviations from 1 are 9, -0.9 and 1, so sig is
  // the root mean square over the three used entries. The summary averages the inverse ratios 0.1,
  // 10 and 0.5.
  const auto r = RunFix(1, {500, 1, 300, 800}, {10, 100, 300, 400}, {1, 1, 0, 1}, 1.0f);
  EXPECT_FLOAT_EQ(r.fix[0], 10.0f);
  EXPECT_FLOAT_EQ(r.fix[1], 0.1f);
  EXPECT_EQ(r.fix[2], -7.0f);   // not in use: untouched
  EXPECT_EQ(r.ssig[2], -7.0f);
  EXPECT_FLOAT_EQ(r.fix[3], 2.0f);
  const float sig = std::sqrt((81.0f + 0.81f + 1.0f) / 3.0f);
  EXPECT_NEAR(r.sig, sig, 1e-5f);
  EXPECT_NEAR(r.ssig[0], 9.0f / sig, 1e-5f);
  EXPECT_NEAR(r.ssig[1], -0.9f / sig, 1e-5f);
  EXPECT_NEAR(r.summary, (0.1f + 10.0f + 0.5f) / 3.0f, 1e-5f);
}

TEST(FixModel, GLevelRatiosAreSquaredAndTheSummaryTakesThePower) {
  // For kind 2 each ratio is squared, so (2/1)^2 gives 4. The summary averages the inverse ratios
  // 0.25 and 1, and with pw = 0.5 that mean is squared.
  const auto r = RunFix(2, {2.0f, 1.0f}, {1.0f, 1.0f}, {1, 1}, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(r.fix[0], 4.0f);
  EXPECT_FLOAT_EQ(r.fix[1], 1.0f);
  EXPECT_NEAR(r.summary, std::pow((0.25f + 1.0f) / 2.0f, 2.0f), 1e-6f);
  EXPECT_NE(r.out.find("G convergence ="), std::string::npos);
  EXPECT_NE(r.out.find("Summed model to observed density ratio "), std::string::npos);
}

}  // namespace
}  // namespace scintomo

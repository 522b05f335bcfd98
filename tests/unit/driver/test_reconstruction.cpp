// The screening and the reconstruction passes on a synthetic rotation whose
// true source maps are known, and the rules of the screening and the loop
// on small cases whose right answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "report/run_end.hpp"
#include "driver/reconstruction.hpp"
#include "driver/screening.hpp"
#include "driver/screening_steps.hpp"
#include "numerics/bad_values.hpp"
#include "synthetic_rotation.hpp"

namespace scintomo {
namespace {

using testing_support::MakeSyntheticRotation;
using testing_support::SyntheticRotation;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Relative RMS difference of map m from the truth over the cells the
// observations reached (weights: the segment shares summed per cell).
double MapError(const std::vector<float>& m, const Grid<float, 3>& truth, const float* weight) {
  double sum = 0.0, wsum = 0.0;
  for (std::size_t k = 0; k < m.size(); ++k) {
    const float wk = weight[k];
    // A weight that is bad, zero, negative or NaN marks a cell no observation reached, and a bad
    // map value cannot be compared, so either one drops the cell from both sums.
    if (IsBad(wk) || !(wk > 0.0f) || IsBad(m[k])) continue;
    // The difference is relative to the truth: a map value of 440 against a true 400 gives d =
    // 0.1.
    const double d = (m[k] - truth.data()[k]) / truth.data()[k];
    sum += wk * d * d;
    wsum += wk;
  }
  // This is the weighted mean of d squared, then rooted: one cell of weight 2 with d = 0.1 gives
  // sqrt(0.02 / 2) = 0.1.
  return std::sqrt(sum / wsum);
}

TEST(Reconstruction, NinePassesConvergeTowardTheTrueWind) {
  SyntheticRotation r = MakeSyntheticRotation(400, 24);
  Workspace& w = *r.w;
  // This covers every map time of the grid, so every error below spans the whole time series, not
  // one slice.
  const std::size_t n = static_cast<std::size_t>(kNLngMax) * kNLatMax * static_cast<std::size_t>(r.nT);
  std::vector<std::vector<float>> vmaps, dmaps;
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  ASSERT_EQ(s.V.NT, r.nT);
  // DMAP is copied right after screening, before any pass overwrites it, so the first-guess
  // density can be reported beside the uniform start.
  const std::vector<float> dStart(w.DMAP.data(), w.DMAP.data() + n);
  // The callback runs once per pass, so vmaps and dmaps hold one snapshot per pass in pass order.
  Reconstruct(r.p, w, s, [&](int) {
    vmaps.emplace_back(w.VMAP.data(), w.VMAP.data() + n);
    dmaps.emplace_back(w.DMAP.data(), w.DMAP.data() + n);
  });
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(vmaps.size(), 9u);
  EXPECT_TRUE(Has(out, "Iteration 8 (pass 9 of 9)"));

  // Start maps: the uniform 400 km/s wind and the uniform density base.
  const std::vector<float> vUniform(n, 400.0f), dUniform(n, r.p.DEN1AU / (r.p.RRS * r.p.RRS));
  // The uniform start maps take index 0 of ev and ed, so ev[k + 1] belongs to pass k.
  std::vector<double> ev{MapError(vUniform, r.vTrue, w.AWTMAPV.data())},
      ed{MapError(dUniform, r.dTrue, w.AWTMAPD.data())};
  std::printf("pass  V ratio  G ratio  V map error  D map error\n");
  std::printf("start                   %.4f       %.4f (first guess %.4f)\n", ev[0], ed[0],
              MapError(dStart, r.dTrue, w.AWTMAPD.data()));
  for (std::size_t k = 0; k < vmaps.size(); ++k) {
    ev.push_back(MapError(vmaps[k], r.vTrue, w.AWTMAPV.data()));
    ed.push_back(MapError(dmaps[k], r.dTrue, w.AWTMAPD.data()));
    // VRATION[k] and GRATION[k] are the summed model-to-observed ratios of pass k, printed beside
    // that pass's map errors.
    std::printf("%4zu  %7.4f  %7.4f  %.4f       %.4f\n", k, w.VRATION.data()[k], w.GRATION.data()[k], ev.back(),
                ed.back());
  }
  // The summed ratios settle near 1 and the maps come closer to the truth
  // than the uniform start.
  EXPECT_LT(std::fabs(w.VRATION.data()[8] - 1.0f), std::fabs(w.VRATION.data()[0] - 1.0f));
  EXPECT_LT(std::fabs(w.VRATION.data()[8] - 1.0f), 0.03f);
  EXPECT_LT(std::fabs(w.GRATION.data()[8] - 1.0f), 0.1f);
  // The velocity map must lose at least 40% of its starting error.
  EXPECT_LT(ev.back(), 0.6 * ev.front());
  EXPECT_LT(ed.back(), ed.front());
  // ev[1] is the error after the first pass, so the later passes must improve on it and not only
  // on the start.
  EXPECT_LT(ev.back(), ev[1]);
}

TEST(Screening, LimitsRemoveValuesBeforeAnyCount) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 0);
  Workspace& w = *r.w;
  w.VOBS(7) = 1250.0f;  // above VLIMM 1200
  r.p.GLIMF = 1.5f;
  w.GGOBS(8) = 3.0f;    // 4.5 after GLIMF: above GLIMP 4
  const float g9 = w.GGOBS(9);
  testing::internal::CaptureStdout();
  const RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(IsBad(w.VOBS(7)));
  // A use count of zero on the removed record shows that the limit acted before the counting.
  EXPECT_EQ(w.NBSV(7), 0);
  EXPECT_TRUE(IsBad(w.GOBS(8)));
  EXPECT_EQ(w.NBSG(8), 0);
  EXPECT_FLOAT_EQ(w.GOBS(9), 1.5f * g9);  // the others are scaled and kept
  EXPECT_TRUE(s.bVphase && s.bGphase);
}

TEST(Screening, TooFewVelocitiesLeaveADensityOnlyRun) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 0);
  Workspace& w = *r.w;
  // Records 151 to 300 are made invalid, which leaves 150 velocities against a minimum of 200.
  r.p.NLVMIN = 200;
  for (int i = 151; i <= 300; ++i) w.VOBS(i) = 0.0f;  // below VLIML: not valid
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  Reconstruct(r.p, w, s);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Has(out, "There are too few (         150 ) sources for a velocity deconvolution. NLV set to zero."))
      << out.substr(out.find("too few"), 200);
  EXPECT_FALSE(s.bVphase);
  EXPECT_TRUE(s.bGphase);
  // The velocity phase is switched off, yet record 1 keeps its place with a use count of zero.
  EXPECT_EQ(s.NLVEND, 0);  // the velocity records stay in their places, removed
  EXPECT_EQ(r.w->NBSV(1), 0);
  EXPECT_TRUE(Has(out, "Summed model to observed density ratio"));
  EXPECT_FALSE(Has(out, "Summed model to observed velocity ratio"));
}

TEST(Screening, ForecastGridOf44DaysHas31Times) {
  // 44 days of observations give 31 map times on both grids, as the screening output below also
  // shows.
  EXPECT_EQ(ForecastGridSize(44), 31);
  SyntheticRotation r = MakeSyntheticRotation(300, 44, 0);
  r.p.bForecast = true;
  // Picking a time three days after the centre puts a forecast cut-off inside the observations.
  r.p.MJDpick = r.p.MJDcntr + 3.0;
  testing::internal::CaptureStdout();
  ScreenObservations(r.p, *r.w, r.counts, r.NCoff);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Has(out, " Before MkTimes NTV, NTG           31          31")) << out.substr(0, 2000);
  EXPECT_TRUE(Has(out, "The Forecast cut-off time is DOY"));
  EXPECT_TRUE(Has(out, "The last valid IPS velocity LOS was "));
}

TEST(Screening, ForecastCutOffRemovesEveryLaterObservation) {
  struct Case {
    int year;
    double doy;
    bool after;
  };
  // With the cut-off at 2008 day 150.0, the equal time is not after it, any later year is, and
  // year 0 is treated as after.
  for (const Case c : {Case{2008, 150.0, false}, Case{2008, 150.5, true}, Case{2008, 149.9, false},
                       Case{2009, 2.0, true}, Case{2007, 360.0, false}, Case{0, 1.0, true}})
    EXPECT_EQ(AfterCutOff(c.year, c.doy, 2008, 150.0), c.after) << c.year << " " << c.doy;
}

TEST(Screening, CambridgeSourceNames) {
  // Each coordinate is rounded to a multiple of 5, with halves going away from zero (-2.5 to -5,
  // 2.5 to 5), and printed in fields of 5 and 4 characters.
  EXPECT_EQ(CambridgeSourceName(122.4f, -12.6f), "  120 -15");
  EXPECT_EQ(CambridgeSourceName(200.0f, 2.4f), "  200   0");
  EXPECT_EQ(CambridgeSourceName(-2.5f, 2.5f), "   -5   5");
}

TEST(Screening, CambridgeRecordsReversedAndInsituPointsKeptAfterThem) {
  auto w = std::make_unique<Workspace>();
  RunParameters p;
  p.bGCambridge = true;
  Screening sc{p, *w, {}};
  // Records 1 to 3 are IPS g-levels and records 4 and 5 are in-situ points stored after them.
  sc.s.NLG = 3;
  sc.s.N_ING = 2;
  for (int i = 1; i <= 5; ++i) {
    w->GGOBS(i) = static_cast<float>(i);
    w->XLLGG(i) = 10.0f * static_cast<float>(i);
    w->NBSG(i) = i == 1 ? 0 : 1;
  }
  CopyGLevelsIntoUse(sc);
  // The three IPS records come out reversed (3, 2, 1), while the in-situ records 4 and 5 stay
  // where they are.
  for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(w->GOBS(k), static_cast<float>(k <= 3 ? 4 - k : k)) << k;
  EXPECT_EQ(w->NBSG(3), 0);  // the use count follows its record
  EXPECT_EQ(w->NBSG(1), 1);
  // Position 1 now holds the old record 3, whose longitude of 30 gives its name.
  EXPECT_EQ(w->SRCGG(1), "   30   0");
}

TEST(Reconstruction, NoPassAfterZeroKeepsTheLastPhaseMapsOfPassZero) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 0);
  Workspace& w = *r.w;
  r.p.bDinsitu = true;  // no in-situ density: the base keeps its value
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  Reconstruct(r.p, w, s);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Has(out, "Iteration 0 (pass 1 of 1)"));
  EXPECT_FALSE(Has(out, "Iteration 1"));
  const int n = kNLngMax * kNLatMax * s.G.NT;
  int same = 0;
  // The hole map and the map agree in every cell, because no later pass changed either one.
  for (int k = 0; k < n; ++k) same += w.DMAPHOLE.data()[k] == w.DMAP.data()[k];
  EXPECT_EQ(same, n);
  EXPECT_FLOAT_EQ(s.DEN1AU, r.p.DEN1AU);
}

TEST(Reconstruction, NoInsituDensityAcceptedKeepsTheBaseWithAWarning) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 1);
  r.p.bDinsitu = r.p.bGmeanFit = true;
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, *r.w, r.counts, r.NCoff);
  Reconstruct(r.p, *r.w, s);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Has(out, "%QUOR2020-W-NoInsitu, no in-situ density accepted in this pass")) << out.substr(0, 500);
  EXPECT_FLOAT_EQ(s.DEN1AU, r.p.DEN1AU);
  // The mean g-level also keeps its starting value of 1 when no in-situ point is accepted.
  EXPECT_FLOAT_EQ(s.GMEAN, 1.0f);
}

TEST(Reconstruction, TwoHundredPassesAreRefusedBeforeAnyPass) {
  auto w = std::make_unique<Workspace>();
  RunParameters p;
  p.NITERT = 200;
  RunState s;
  testing::internal::CaptureStdout();
  try {
    Reconstruct(p, *w, s);
    ADD_FAILURE() << "no stop";
  } catch (const RunEnd& end) {
    // Status 2 is the run end raised by a pass count that is too large, and it comes before any
    // pass, since no "Iteration" is printed.
    EXPECT_EQ(end.status(), 2);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(Has(out, "Iteration"));
}

TEST(Reconstruction, ConvergenceWarningOnlyWhenTheRatioGrows) {
  const float growing[] = {1.0f, 1.2f, 1.5f}, shrinking[] = {1.0f, 0.9f, 0.8f};
  // The ratio at index 2 (1.5) exceeds the ratio before it, so the warning is raised.
  EXPECT_TRUE(NoLongerConverging(growing, 2));
  EXPECT_FALSE(NoLongerConverging(shrinking, 2));
  // At index 1 the same growing series raises no warning, so a single rise after the first pass is
  // not enough.
  EXPECT_FALSE(NoLongerConverging(growing, 1));
}

TEST(Reconstruction, InsituDensityAsGLevel) {
  // A density equal to the 1 AU base at 1 AU gives a g-level of 1.
  EXPECT_NEAR(InsituGLevel(5.0f, 1.0f, 5.0f, 0.35f), 1.0f, 1e-6f);
  EXPECT_NEAR(MapToMean(InsituGLevel(5.0f, 1.0f, 5.0f, 0.35f), 1.2f, 0.2f, 4.0f), 1.2f, 1e-6f);
  // In these cases 1 maps to 1.2 and 2 maps to 2.2, a shift of 0.2, while 5, which is above 4.0,
  // is returned unchanged.
  EXPECT_NEAR(MapToMean(2.0f, 1.2f, 0.2f, 4.0f), 2.2f, 1e-6f);
  EXPECT_FLOAT_EQ(MapToMean(5.0f, 1.2f, 0.2f, 4.0f), 5.0f);
  // A bad density gives a bad g-level rather than a number.
  EXPECT_TRUE(IsBad(InsituGLevel(BadR4(), 1.0f, 5.0f, 0.35f)));
  // At 0.5 AU the undisturbed density is four times the 1 AU base.
  EXPECT_NEAR(InsituGLevel(20.0f, 0.5f, 5.0f, 0.35f), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

// The source maps live at the source surface RRS whatever reference
// distance the dialog gave the g-level readers: a run without g-levels has
// the density base DEN1AU (1/RRS)^2 everywhere, not DEN1AU (1/RRG)^2.
TEST(Screening, DensityBaseLivesAtTheSourceSurface) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 0);
  // With no g-levels and a reference distance of 0.3, only RRS can have set the density base.
  r.p.bGcon = false;
  r.p.RRG = 0.3f;
  testing::internal::CaptureStdout();
  const RunState s = ScreenObservations(r.p, *r.w, r.counts, r.NCoff);
  testing::internal::GetCapturedStdout();
  ASSERT_FALSE(s.bGphase);
  const float base = r.p.DEN1AU / (r.p.RRS * r.p.RRS);
  // A stride of 97 samples cells across longitude, latitude and time without checking every one.
  for (int k = 0; k < kNLngMax * kNLatMax * s.G.NT; k += 97) EXPECT_NEAR(r.w->DMAP.data()[k], base, 1e-3f * base);
}

}  // namespace
}  // namespace scintomo

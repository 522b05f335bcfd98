// Model velocities and g-levels of observations from the source maps.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "report/run_end.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/model_values.hpp"

namespace scintomo {
namespace {

// Sizes of the test grid: 13 longitudes, 7 latitudes and 6 maps, with 5 lines of sight and 2
// in-situ points. The line store holds 41 points per line, but only the first nLOS = 40 of them
// carry weights.
constexpr int nLng = 13, nLat = 7, nT = 6, nLOS = 40, nObs = 5, nIn = 2;
constexpr double T1 = 10.0, T2 = 15.0;
// The tests take DEN1AU / RRS^2 = 5 / 0.01 = 500 as the undisturbed source density, which must
// model to a g-level of 1.
constexpr float RRS = 0.1f, DEN1AU = 5.0f;

// A small grid with lines of sight scattered over it.
class ModelValues : public testing::Test {
 protected:
  // Each of the nT maps spans rotations 100 to 103, and Place keeps every point's longitude inside
  // that span.
  ModelValues()
      : xcbe_({2, nT}), store_(41, nObs), inStore_(1, nIn), wts_({nLOS, nObs}),
        wtsIn_(nIn, 1.0f), elong_(nObs) {
    for (int n = 1; n <= nT; ++n) {
      xcbe_(1, n) = 100.0f;
      xcbe_(2, n) = 103.0f;
    }
    los_ = store_.Points(nObs);
    in_ = inStore_.Points(nIn);
    for (int i = 1; i <= nObs; ++i) {
      // Elongations alternate in sign and grow with the line: i = 1 gives +29, i = 2 gives -43 and
      // i = 3 gives +57. The expected values use their magnitude.
      elong_[i - 1] = (i % 2 ? 1.0f : -1.0f) * (15.0f + 14.0f * static_cast<float>(i));
      // The fractional part of 0.13 (m + 7 i) scatters the points. For m = 1 and i = 1 the phase
      // is 1.04, so f = 0.04, giving longitude 100.212, XLPROJ -56.32 and time 10.46.
      for (int m = 1; m <= 41; ++m) Place(los_, m, i, 0.13f * static_cast<float>(m + 7 * i));
      // Weights peak at 1 on segment 20 and fall off as 1 / (1 + 0.1 (m - 20)^2), so m = 10 gets
      // 1/11.
      for (int m = 1; m <= nLOS; ++m)
        wts_(m, i) = 1.0f / (1.0f + 0.1f * static_cast<float>((m - 20) * (m - 20)));
    }
    // Each in-situ point is one point at phase 0.37 j. Its radius is then forced to 1 in place of
    // the 0.245 that Place sets.
    for (int j = 1; j <= nIn; ++j) Place(in_, 1, j, 0.37f * static_cast<float>(j));
    for (int j = 1; j <= nIn; ++j) in_.RPX(1, j) = 1.0f;
  }

  // Place keeps longitudes in 100.1 to 102.9, inside xcbe, and times in [T1, T1 + 5), inside T1 to
  // T2. Radius grows along the line from 0.245 at m = 1 to 2.045 at m = 41, and both change
  // factors are 1.
  static void Place(LosPoints& p, int m, int i, float phase) {
    const float f = phase - std::floor(phase);
    p.XLON(m, i) = 100.1f + 2.8f * f;
    p.XLPROJ(m, i) = -80.0f + 160.0f * std::fmod(3.7f * f, 1.0f);
    p.XCTPR(m, i) = T1 + 5.0 * std::fmod(2.3 * f, 1.0);
    p.RPX(m, i) = 0.2f + 0.045f * static_cast<float>(m);
    p.VFAC(m, i) = 1.0f;
    p.DFAC(m, i) = 1.0f;
  }

  Grid<float, 2> xcbe_;
  LosStorage store_, inStore_;
  LosPoints los_, in_;
  Grid<float, 2> wts_;
  std::vector<float> wtsIn_, elong_;
};

// A uniform map at the undisturbed density must give g = 1 for every line and every in-situ point.
// Each line's segment shares must sum to 1, and each in-situ point must get a share of exactly 1.
TEST_F(ModelValues, UndisturbedDensityGivesUnitGLevels) {
  Grid<float, 3> dmap({nLng, nLat, nT}, DEN1AU / (RRS * RRS));
  std::vector<float> gmod(nObs + nIn), gwtIn(nIn), gmwti(nObs + nIn);
  Grid<float, 2> gwt({nLOS, nObs}), wtpd({nLOS, nObs});
  // gmod and gmwti hold the nObs line values first, then the nIn in-situ values.
  MkGModeltd_in(xcbe_.view(), T1, T2, los_, wts_.view(), 0.35f, DEN1AU, in_, wtsIn_, nObs, nIn,
                nLOS, dmap.view(), nLng, nLat, nT, RRS, gmod, gwt.view(), gwtIn, wtpd.view(),
                gmwti);
  for (int i = 1; i <= nObs + nIn; ++i) EXPECT_NEAR(gmod[i - 1], 1.0f, 2e-5f) << i;
  for (int i = 1; i <= nObs; ++i) {
    float sum = 0.0f;
    for (int m = 1; m <= nLOS; ++m) sum += gwt(m, i);
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
  }
  EXPECT_EQ(gwtIn[0], 1.0f);
  EXPECT_EQ(gwtIn[1], 1.0f);
}

// Doubling the density raises every g-level by 2^(2 pwg) = 2^0.7, about 1.6245, for lines and
// in-situ points alike.
TEST_F(ModelValues, DoubledDensityRaisesTheGLevelByItsPower) {
  const float pwg = 0.35f;
  Grid<float, 3> dmap({nLng, nLat, nT}, 2.0f * DEN1AU / (RRS * RRS));
  std::vector<float> gmod(nObs + nIn), gwtIn(nIn), gmwti(nObs + nIn);
  Grid<float, 2> gwt({nLOS, nObs}), wtpd({nLOS, nObs});
  MkGModeltd_in(xcbe_.view(), T1, T2, los_, wts_.view(), pwg, DEN1AU, in_, wtsIn_, nObs, nIn,
                nLOS, dmap.view(), nLng, nLat, nT, RRS, gmod, gwt.view(), gwtIn, wtpd.view(),
                gmwti);
  for (float g : gmod) EXPECT_NEAR(g, std::pow(2.0f, 2.0f * pwg), 1e-5f);
}

// The reference weights each segment by (3 (RRS/r)^2)^(2 pwv) times its line weight. It then
// averages sin(E)/r over the line and scales the result by V.
TEST_F(ModelValues, UniformVelocityGivesTheWeightedMeanOfSinEOverR) {
  const float V = 420.0f, pwv = 0.35f;
  Grid<float, 3> vmap({nLng, nLat, nT}, V);
  Grid<float, 3> dmap({nLng, nLat, nT}, 3.0f);
  std::vector<float> vmod(nObs + nIn), vwtIn(nIn);
  Grid<float, 2> vwt({nLOS, nObs});
  MkVModeltd_in(xcbe_.view(), T1, T2, elong_, los_, wts_.view(), in_, wtsIn_, pwv, nObs, nIn,
                nLOS, vmap.view(), dmap.view(), nLng, nLat, nT, RRS, vmod, vwt.view(), vwtIn);
  for (int i = 1; i <= nObs; ++i) {
    // Elongation is in degrees, and only its magnitude enters the sine.
    const double sE = std::sin(std::fabs(elong_[i - 1]) * 3.14159265358979 / 180.0);
    double sw = 0.0, swq = 0.0;
    for (int m = 1; m <= nLOS; ++m) {
      const double r = los_.RPX(m, i);
      const double w = std::pow(3.0 * (RRS / r) * (RRS / r), 2.0 * pwv) * wts_(m, i);
      sw += w;
      swq += w * sE / r;
    }
    EXPECT_NEAR(vmod[i - 1], V * swq / sw, 1e-3 * V) << i;
    float shares = 0.0f;
    for (int m = 1; m <= nLOS; ++m) shares += vwt(m, i);
    EXPECT_NEAR(shares, 1.0f, 1e-5f);
  }
  // An in-situ point measures the source velocity itself, with a share of 1.
  EXPECT_FLOAT_EQ(vmod[nObs], V);
  EXPECT_EQ(vwtIn[0], 1.0f);
}

// Points that did not trace back to a source point have no weight: the model
// of a line of sight is that of its other segments, one with no traced point
// (and such an in-situ point) has no model value, and no bad map value is met.
TEST_F(ModelValues, PointsWithoutASourcePointHaveNoWeight) {
  const float V = 420.0f, pwv = 0.35f, pwg = 0.35f;
  Grid<float, 3> vmap({nLng, nLat, nT}, V), dmap({nLng, nLat, nT}, 3.0f);
  for (int m = 1; m <= nLOS; m += 2) MarkWithoutSource(los_, m, 1);  // odd segments of line 1
  for (int m = 1; m <= nLOS; ++m) MarkWithoutSource(los_, m, 2);     // all of line 2
  MarkWithoutSource(in_, 1, 2);
  std::vector<float> vmod(nObs + nIn), vwtIn(nIn);
  Grid<float, 2> vwt({nLOS, nObs});
  MkVModeltd_in(xcbe_.view(), T1, T2, elong_, los_, wts_.view(), in_, wtsIn_, pwv, nObs, nIn,
                nLOS, vmap.view(), dmap.view(), nLng, nLat, nT, RRS, vmod, vwt.view(), vwtIn);
  const double sE = std::sin(std::fabs(elong_[0]) * 3.14159265358979 / 180.0);
  double sw = 0.0, swq = 0.0;
  for (int m = 2; m <= nLOS; m += 2) {
    const double r = los_.RPX(m, 1);
    const double w = std::pow(3.0 * (RRS / r) * (RRS / r), 2.0 * pwv) * wts_(m, 1);
    sw += w;
    swq += w * sE / r;
  }
  EXPECT_NEAR(vmod[0], V * swq / sw, 1e-3 * V);
  for (int m = 1; m <= nLOS; m += 2) EXPECT_EQ(vwt(m, 1), 0.0f) << m;
  EXPECT_TRUE(IsBad(vmod[1]));
  for (int m = 1; m <= nLOS; ++m) EXPECT_EQ(vwt(m, 2), 0.0f) << m;
  EXPECT_FALSE(IsBad(vmod[2]));
  EXPECT_FLOAT_EQ(vmod[nObs], V);
  // The second in-situ point is marked, so its value is bad and its weight is 0, while the first
  // still reads V.
  EXPECT_TRUE(IsBad(vmod[nObs + 1]));
  EXPECT_EQ(vwtIn[1], 0.0f);

  // g-levels: an undisturbed wind gives 1 from the traced points alone.
  Grid<float, 3> undisturbed({nLng, nLat, nT}, DEN1AU / (RRS * RRS));
  std::vector<float> gmod(nObs + nIn), gwtIn(nIn), gmwti(nObs + nIn);
  Grid<float, 2> gwt({nLOS, nObs}), wtpd({nLOS, nObs});
  MkGModeltd_in(xcbe_.view(), T1, T2, los_, wts_.view(), pwg, DEN1AU, in_, wtsIn_, nObs, nIn,
                nLOS, undisturbed.view(), nLng, nLat, nT, RRS, gmod, gwt.view(), gwtIn,
                wtpd.view(), gmwti);
  EXPECT_NEAR(gmod[0], 1.0f, 2e-5f);
  for (int m = 1; m <= nLOS; m += 2) EXPECT_EQ(gwt(m, 1), 0.0f) << m;
  EXPECT_TRUE(IsBad(gmod[1]));
  EXPECT_NEAR(gmod[nObs], 1.0f, 2e-5f);
  EXPECT_TRUE(IsBad(gmod[nObs + 1]));
  EXPECT_EQ(gwtIn[1], 0.0f);
}

// The same inputs are run with one thread and then two. The velocities must match exactly, and so
// must every segment share, compared as whole arrays.
TEST_F(ModelValues, ResultsDoNotDependOnTheNumberOfThreads) {
  Grid<float, 3> vmap({nLng, nLat, nT}), dmap({nLng, nLat, nT});
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) {
        vmap(l, j, n) = 300.0f + 20.0f * static_cast<float>((l * 7 + j * 3 + n) % 11);
        dmap(l, j, n) = 400.0f + 15.0f * static_cast<float>((l + j * 5 + n * 2) % 9);
      }
  std::vector<float> v1(nObs + nIn), v2(nObs + nIn), in1(nIn), in2(nIn);
  Grid<float, 2> w1({nLOS, nObs}), w2({nLOS, nObs});
  // omp_set_num_threads sets the team size for the parallel regions that the next call opens.
  omp_set_num_threads(1);
  MkVModeltd_in(xcbe_.view(), T1, T2, elong_, los_, wts_.view(), in_, wtsIn_, 0.35f, nObs, nIn,
                nLOS, vmap.view(), dmap.view(), nLng, nLat, nT, RRS, v1, w1.view(), in1);
  omp_set_num_threads(2);
  MkVModeltd_in(xcbe_.view(), T1, T2, elong_, los_, wts_.view(), in_, wtsIn_, 0.35f, nObs, nIn,
                nLOS, vmap.view(), dmap.view(), nLng, nLat, nT, RRS, v2, w2.view(), in2);
  EXPECT_EQ(v1, v2);
  EXPECT_TRUE(std::equal(w1.flat().begin(), w1.flat().end(), w2.flat().begin()));
}

// A bad value anywhere in the density map must end the run with RunEnd in both model routines.
TEST_F(ModelValues, BadSourceValuesEndTheRun) {
  Grid<float, 3> vmap({nLng, nLat, nT}, 400.0f), dmap({nLng, nLat, nT}, 500.0f);
  std::vector<float> vmod(nObs + nIn), vwtIn(nIn), gmod(nObs + nIn), gwtIn(nIn), gmwti(nObs + nIn);
  Grid<float, 2> vwt({nLOS, nObs}), wtpd({nLOS, nObs});
  for (float& v : dmap.flat()) v = BadR4();
  EXPECT_THROW(MkVModeltd_in(xcbe_.view(), T1, T2, elong_, los_, wts_.view(), in_, wtsIn_, 0.35f,
                             nObs, nIn, nLOS, vmap.view(), dmap.view(), nLng, nLat, nT, RRS, vmod,
                             vwt.view(), vwtIn),
               RunEnd);
  EXPECT_THROW(MkGModeltd_in(xcbe_.view(), T1, T2, los_, wts_.view(), 0.35f, DEN1AU, in_, wtsIn_,
                             nObs, nIn, nLOS, dmap.view(), nLng, nLat, nT, RRS, gmod, vwt.view(),
                             gwtIn, wtpd.view(), gmwti),
               RunEnd);
  // The density map here is good, so this throw can only come from the bad velocity map.
  Grid<float, 3> good({nLng, nLat, nT}, 500.0f);
  for (float& v : vmap.flat()) v = BadR4();
  EXPECT_THROW(MkVModeltd_in(xcbe_.view(), T1, T2, elong_, los_, wts_.view(), in_, wtsIn_, 0.35f,
                             nObs, nIn, nLOS, vmap.view(), good.view(), nLng, nLat, nT, RRS, vmod,
                             vwt.view(), vwtIn),
               RunEnd);
}

// Type 0 passes g through unchanged, types 1 to 3 map g to a density, and the negative types
// invert them. An unknown type, a bad g or a negative g all give a bad value.
TEST(GLevelDensity, EmpiricalRelationsAndTheirInverses) {
  struct Case { int type; float g, expected; };
  const Case cases[] = {{0, 1.3f, 1.3f}, {1, 2.0f, 36.0f}, {2, 1.0f, 10.4f}, {3, 1.0f, 9.5f},
                        {-1, 36.0f, 2.0f}, {-2, 10.4f, 1.0f}, {-3, 9.5f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(GtoDen(c.type, c.g), c.expected, 1e-5f) << c.type;
  // Each forward relation followed by its inverse returns the starting 1.7 to within 1e-5.
  for (int type = 1; type <= 3; ++type)
    EXPECT_NEAR(GtoDen(-type, GtoDen(type, 1.7f)), 1.7f, 1e-5f);
  EXPECT_TRUE(IsBad(GtoDen(2, BadR4())));
  EXPECT_TRUE(IsBad(GtoDen(7, 1.0f)));
  EXPECT_TRUE(IsBad(GtoDen(2, -1.0f)));

  // The bad g in the middle must stay bad in the output rather than take part in the conversion.
  const std::vector<float> g{1.0f, BadR4(), 2.0f};
  std::vector<float> d(3);
  // With first argument 0 and 0.5 as the fifth argument, g = 1 becomes 10.4 / 0.5^2 = 41.6.
  ConvertG2D(0, 3, g, d, 0.5f, 5.0f, 0.35f);
  EXPECT_NEAR(d[0], 10.4f / 0.25f, 1e-4f);
  EXPECT_TRUE(IsBad(d[1]));
  // With first argument 1 and power 0.5, g = 1 becomes 1^(1/0.5) * 5 / 0.25 = 20.
  ConvertG2D(1, 3, g, d, 0.5f, 5.0f, 0.5f);
  EXPECT_NEAR(d[0], 20.0f, 1e-5f);
  EXPECT_NEAR(d[2], 80.0f, 1e-4f);  // 2^(1/0.5) * 5 / 0.25
}

}  // namespace
}  // namespace scintomo

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <string>

#include "report/say.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"

namespace scintomo {
namespace {

const float kBad = BadR4();

// Three rotations of 12 steps; Earth's Carrington variable at node 1 lies
// half-way along the map, at longitude index 19.
struct OlsCase {
  int nLng = 37, nLat = 3, nT = 2;
  Grid<float, 2> XCBE{{2, 2}};
  Grid<float, 1> XCINT{{3}};
  Grid<float, 3> map{{37, 3, 2}, kBad};
  OlsCase() {
    for (int n = 1; n <= nT; ++n) {
      XCBE(1, n) = 100.0f;
      XCBE(2, n) = 103.0f;
    }
    XCINT(1) = 101.5f;
    XCINT(2) = 101.5f;
    XCINT(3) = 101.5f;
  }
};

TEST(FillMapOLS, FillsTheBandAroundTheEarthConnectedLongitude) {
  OlsCase c;
  for (int j = 1; j <= c.nLat; ++j) {
    c.map(12, j, 1) = 300.0f;  // left end of the band (19 - 6 = 13)
    c.map(26, j, 1) = 500.0f;  // right end (19 + 6 = 25)
  }
  FillMapOLS(1, c.XCBE, c.XCINT, c.nLng, c.nLat, c.nT, 1, 0.2f, 0.0f, 3.0f, 0, 0, 0, c.map);
  for (int j = 1; j <= c.nLat; ++j) {
    for (int l = 13; l <= 25; ++l) ASSERT_FALSE(IsBad(c.map(l, j, 1))) << l;
    EXPECT_TRUE(IsBad(c.map(11, j, 1)));  // outside the band
    EXPECT_TRUE(IsBad(c.map(27, j, 1)));
    // The first hole sees 300 one step away only.
    EXPECT_FLOAT_EQ(c.map(13, j, 1), 300.0f);
    EXPECT_FLOAT_EQ(c.map(25, j, 1), 500.0f);
  }
  for (float v : std::span(c.map.data() + 37 * 3, 37 * 3)) ASSERT_TRUE(IsBad(v));  // map 2 untouched
}

TEST(FillMapOLS, LimitsValuesAwayFromTheBand) {
  OlsCase c;
  for (int l = 1; l <= c.nLng; ++l) c.map(l, 2, 2) = 1000.0f;
  // Angle 60 degrees: 2 steps each side of index 19 stay as they are.
  FillMapOLS(2, c.XCBE, c.XCINT, c.nLng, c.nLat, c.nT, 2, 0.2f, 0.0f, 3.0f, 800.0f, 200.0f, 60.0f,
             c.map);
  for (int l = 1; l <= c.nLng; ++l)
    EXPECT_EQ(c.map(l, 2, 2), std::abs(l - 19) <= 2 ? 1000.0f : 800.0f) << l;
  EXPECT_TRUE(IsBad(c.map(1, 1, 2)));
}

TEST(FillMapOLS, SpeedMovesTheBandToEarlierWind) {
  // Wind of 400 km/s from the Sun's centre: 0.8 * 4 / 25.38 = 0.126 rotations
  // (1.5 steps) toward larger Carrington variables, so the band centre moves
  // from index 19 to 21 and the band reaches index 27.
  OlsCase c;
  for (int j = 1; j <= c.nLat; ++j) c.map(28, j, 1) = 7.0f;
  OlsCase still = c;
  FillMapOLS(1, c.XCBE, c.XCINT, c.nLng, c.nLat, c.nT, 1, 0.0f, 400.0f, 3.0f, 0, 0, 0, c.map);
  FillMapOLS(1, still.XCBE, still.XCINT, still.nLng, still.nLat, still.nT, 1, 0.0f, 0.0f, 3.0f, 0,
             0, 0, still.map);
  EXPECT_FLOAT_EQ(c.map(27, 1, 1), 7.0f);
  EXPECT_FLOAT_EQ(c.map(21, 1, 1), 7.0f);
  EXPECT_TRUE(IsBad(still.map(27, 1, 1)));
}

TEST(FillMapOLS, ResultDoesNotDependOnTheThreadCount) {
  OlsCase one;
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (float& v : one.map.flat()) v = u(gen) < 0.5f ? kBad : 300.0f + 400.0f * u(gen);
  OlsCase two = one;
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  FillMapOLS(1, one.XCBE, one.XCINT, one.nLng, one.nLat, one.nT, 1, 0.2f, 0.0f, 2.0f, 0, 0, 0, one.map);
  omp_set_num_threads(2);
  FillMapOLS(1, two.XCBE, two.XCINT, two.nLng, two.nLat, two.nT, 1, 0.2f, 0.0f, 2.0f, 0, 0, 0, two.map);
  omp_set_num_threads(saved);
  for (std::size_t i = 0; i < one.map.size(); ++i) ASSERT_EQ(one.map.data()[i], two.map.data()[i]);
}

// ---- MapGrid -------------------------------------------------------------------

TEST(MapGrid, BoxMeanDeviationAndWeight) {
  // Cells every 0.1 rotation and 45 degrees; two points in one cell, one
  // bad value, one point a rotation later folded back by NC = 2.
  const int nLng = 11, nLat = 5;
  Grid<float, 1> xc({4}), lat({4}), val({4});
  const float px[4] = {100.5f, 100.52f, 100.5f, 101.3f};
  const float pl[4] = {0.0f, 1.0f, 0.0f, 45.0f};
  const float pv[4] = {300.0f, 500.0f, kBad, 700.0f};
  for (int i = 1; i <= 4; ++i) {
    xc(i) = px[i - 1];
    lat(i) = pl[i - 1];
    val(i) = pv[i - 1];
  }
  Grid<float, 2> mean({nLng, nLat}), dev({nLng, nLat}), weight({nLng, nLat});
  float mMin, mMax, dMin, dMax;
  MapGrid(100.0f, 101.0f, -90.0f, 90.0f, 2, -4, xc, lat, val, 0, 0.5f, nLng, nLat, mean, dev,
          weight, mMin, mMax, dMin, dMax);
  // 100.5 lies at index 6, latitude 0 at index 3.
  EXPECT_FLOAT_EQ(mean(6, 3), 400.0f);
  EXPECT_FLOAT_EQ(dev(6, 3), 100.0f);
  EXPECT_FLOAT_EQ(weight(6, 3), 2.0f);
  // 101.3 - 1 = 100.3 at index 8, latitude 45 at index 4.
  EXPECT_FLOAT_EQ(mean(8, 4), 700.0f);
  EXPECT_FLOAT_EQ(dev(8, 4), 0.0f);
  EXPECT_TRUE(IsBad(mean(1, 1)));
  EXPECT_EQ(weight(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(mMin, 400.0f);
  EXPECT_FLOAT_EQ(mMax, 700.0f);
  EXPECT_FLOAT_EQ(dMin, 0.0f);
  EXPECT_FLOAT_EQ(dMax, 100.0f);
}

TEST(MapGrid, SphereWeightsAreReported) {
  const int nLng = 11, nLat = 5;
  Grid<float, 1> xc({1}, 100.5f), lat({1}, 0.0f), val({1}, 420.0f);
  Grid<float, 2> mean({nLng, nLat}), dev({nLng, nLat}), weight({nLng, nLat});
  float mMin, mMax, dMin, dMax;
  testing::internal::CaptureStdout();
  MapGrid(100.0f, 101.0f, -90.0f, 90.0f, 1, 1, xc, lat, val, 1, 2.0f, nLng, nLat, mean, dev,
          weight, mMin, mMax, dMin, dMax);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%SphereWeight-I-Fnc, Block function\n");
  EXPECT_FLOAT_EQ(mean(6, 3), 420.0f);  // within the width (72 degrees)
  EXPECT_FLOAT_EQ(mean(5, 3), 420.0f);
  EXPECT_TRUE(IsBad(mean(9, 3)));       // 108 degrees away
  EXPECT_FLOAT_EQ(mMin, 420.0f);
}

}  // namespace
}  // namespace scintomo

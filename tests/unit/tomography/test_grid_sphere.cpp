#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/grid_sphere.hpp"

namespace scintomo {
namespace {

constexpr int kLng = 37;  // 3 rotations in 30-degree steps
constexpr int kLat = 7;   // 30-degree latitude steps

Grid<float, 3> RandomMap(int nLev, float holeShare, unsigned seed) {
  Grid<float, 3> map({kLng, kLat, nLev});
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> value(300.0f, 700.0f);
  std::uniform_real_distribution<float> coin(0.0f, 1.0f);
  for (float& v : map.flat()) v = coin(gen) < holeShare ? BadR4() : value(gen);
  return map;
}

TEST(GridSphere2D, ConstantMapStaysConstant) {
  for (int type : {1, 101, 11, 4}) {
    Grid<float, 3> map({kLng, kLat, 2}, 420.0f);
    map(5, 3, 1) = BadR4();
    map(6, 7, 2) = BadR4();
    GridSphere2D(3.0f, kLng, kLat, 2, map, 50.0f, type, 0.0f, 0.0f);
    for (float v : map.flat()) ASSERT_FLOAT_EQ(v, 420.0f) << "type " << type;
  }
}

TEST(GridSphere2D, ModesChooseWhichPointsChange) {
  const Grid<float, 3> input = RandomMap(1, 0.2f, 7);
  // Units 2 on a map without holes: nothing changes.
  Grid<float, 3> full = RandomMap(1, 0.0f, 8);
  const Grid<float, 3> fullCopy = full;
  GridSphere2D(3.0f, kLng, kLat, 1, full, 40.0f, 2, 0.0f, 0.0f);
  for (std::size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full.data()[i], fullCopy.data()[i]);

  Grid<float, 3> smooth = input, holes = input, every = input;
  GridSphere2D(3.0f, kLng, kLat, 1, smooth, 40.0f, 0, 0.0f, 0.0f);
  GridSphere2D(3.0f, kLng, kLat, 1, holes, 40.0f, 2, 0.0f, 0.0f);
  GridSphere2D(3.0f, kLng, kLat, 1, every, 40.0f, 1, 0.0f, 0.0f);
  int smoothed = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const float in = input.data()[i];
    if (IsBad(in)) {
      ASSERT_TRUE(IsBad(smooth.data()[i]));           // holes stay holes
      ASSERT_FALSE(IsBad(holes.data()[i]));           // holes filled ...
      ASSERT_EQ(holes.data()[i], every.data()[i]);    // ... as every point is computed
    } else {
      ASSERT_EQ(holes.data()[i], in);                 // valid points kept
      ASSERT_EQ(smooth.data()[i], every.data()[i]);
      if (smooth.data()[i] != in) ++smoothed;
    }
  }
  EXPECT_GT(smoothed, 0);
}

TEST(GridSphere2D, SmoothingIsGaussianAndSymmetric) {
  // A single spike on the equator spreads equally east and west, north and
  // south, falling off with the angle; the total weight stays with the spike.
  Grid<float, 3> map({kLng, kLat, 1}, 0.0f);
  map(19, 4, 1) = 1.0f;
  GridSphere2D(3.0f, kLng, kLat, 1, map, 30.0f, 1, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(map(18, 4, 1), map(20, 4, 1));
  EXPECT_FLOAT_EQ(map(19, 3, 1), map(19, 5, 1));
  EXPECT_GT(map(19, 4, 1), map(20, 4, 1));
  EXPECT_GT(map(20, 4, 1), map(21, 4, 1));
  // Neighbours one grid step (30 degrees = 1 width) away relate by exp(-1).
  EXPECT_NEAR(map(20, 4, 1) / map(19, 4, 1), std::exp(-1.0f), 1e-5f);
  EXPECT_EQ(map(30, 4, 1), 0.0f);  // beyond three widths
}

// Angle (radians) between two points of the sphere, from their unit vectors.
double AngleBetween(double lng1, double lat1, double lng2, double lat2) {
  const double d = 3.14159265358979 / 180.0;
  const double a[3] = {std::cos(lat1 * d) * std::cos(lng1 * d), std::cos(lat1 * d) * std::sin(lng1 * d),
                       std::sin(lat1 * d)};
  const double b[3] = {std::cos(lat2 * d) * std::cos(lng2 * d), std::cos(lat2 * d) * std::sin(lng2 * d),
                       std::sin(lat2 * d)};
  const double cross = std::hypot(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                  a[0] * b[1] - a[1] * b[0]);
  return std::atan2(cross, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Away from the equator a longitude step spans a smaller angle, so the
// longitude window of the smoother widens as 1/cos(latitude): for a width of
// 22 degrees and 30-degree steps it reaches int(3 * 22 / 30) = 2 steps on the
// equator but int(3 * 22 / cos 60 / 30) = 4 steps on the 60-degree rows.
// Only a spike of 1 and one point of 0 are valid, so the point becomes
// w / (1 + w) with w = exp(-(angle / width)^2) of the spike, inside the window.
TEST(GridSphere2D, LongitudeWindowWidensAwayFromTheEquator) {
  struct Case {
    int row;    // 2: -60, 4: equator, 6: +60 degrees
    int steps;  // longitude steps from the spike to the point (cyclic beyond the map)
    bool inWindow;
  };
  const Case cases[] = {{6, 1, true},  {6, 3, true},  {6, -3, true}, {6, 4, true},
                        {6, 5, false}, {2, 4, true},  {2, -5, false}, {4, 2, true},
                        {4, 3, false}};
  const int spike = 19;
  for (const Case& c : cases) {
    Grid<float, 3> map({kLng, kLat, 1}, BadR4());
    map(spike, c.row, 1) = 1.0f;
    const int target = spike + c.steps;
    map(target, c.row, 1) = 0.0f;
    GridSphere2D(3.0f, kLng, kLat, 1, map, 22.0f, 0, 0.0f, 0.0f);
    const double lat = -90.0 + 30.0 * (c.row - 1);
    const double a = AngleBetween(0.0, lat, 30.0 * c.steps, lat) / (22.0 * 3.14159265358979 / 180.0);
    const double w = std::exp(-a * a);
    const double expected = c.inWindow ? w / (1.0 + w) : 0.0;
    EXPECT_NEAR(map(target, c.row, 1), expected, 1e-6 + 1e-5 * expected)
        << "row " << c.row << ", " << c.steps << " steps";
    EXPECT_TRUE(IsBad(map(spike + 1 == target ? spike + 2 : spike + 1, c.row, 1)));
  }
}

TEST(GridSphere2D, LookupWeightsAgreeWithTheExponential) {
  Grid<float, 3> direct = RandomMap(1, 0.1f, 3);
  Grid<float, 3> lookup = direct;
  GridSphere2D(3.0f, kLng, kLat, 1, direct, 25.0f, 1, 0.0f, 0.0f);
  GridSphere2D(3.0f, kLng, kLat, 1, lookup, 25.0f, 101, 0.0f, 0.0f);
  for (std::size_t i = 0; i < direct.size(); ++i)
    ASSERT_NEAR(direct.data()[i], lookup.data()[i], 1e-3f * std::abs(direct.data()[i]));
}

TEST(GridSphere2D, TypeFourFillsEveryHoleFarFromData) {
  Grid<float, 3> map({kLng, kLat, 1}, BadR4());
  map(1, 1, 1) = 350.0f;
  map(2, 1, 1) = 360.0f;
  GridSphere2D(3.0f, kLng, kLat, 1, map, 10.0f, 4, 0.0f, 0.0f);
  for (float v : map.flat()) {
    ASSERT_FALSE(IsBad(v));
    ASSERT_GE(v, 350.0f);
    ASSERT_LE(v, 360.0f);
  }
}

TEST(GridSphere3D, RadialNeighboursShareValuesBetweenLevels) {
  Grid<float, 3> map({kLng, kLat, 3}, BadR4());
  for (int j = 1; j <= kLat; ++j)
    for (int l = 1; l <= kLng; ++l) map(l, j, 1) = 500.0f;
  Grid<float, 3> alone = map;
  GridSphere3D(3.0f, kLng, kLat, 3, map, 20.0f, 1.0f, 2, 0.0f, 0.0f);
  GridSphere3D(3.0f, kLng, kLat, 3, alone, 20.0f, -1.0f, 2, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(map(10, 4, 2), 500.0f);
  EXPECT_FLOAT_EQ(map(10, 4, 3), 500.0f);
  EXPECT_TRUE(IsBad(alone(10, 4, 2)));
}

TEST(GridSphere2D, EmptyAndOversizedMaps) {
  Grid<float, 3> map({kLng, kLat, 1}, BadR4());
  testing::internal::CaptureStdout();
  GridSphere2D(3.0f, kLng, kLat, 1, map, 20.0f, 1, 0.0f, 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%GridSphere3D-W-Invalid, no valid array elements\n");
  for (float v : map.flat()) ASSERT_TRUE(IsBad(v));

  Grid<float, 3> big({1801, 2, 1}, 1.0f);
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    GridSphere2D(3.0f, 1801, 2, 1, big, 20.0f, 1, 0.0f, 0.0f);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%GridSphere3D-E-Parameter, too small: LAT, LNG or LNR\n");
  EXPECT_EQ(status, 2);
}

TEST(GaussLookup, InterpolatesTheGaussian) {
  EXPECT_FLOAT_EQ(GaussLookup(0.0f, 0.0f), 1.0f);
  EXPECT_NEAR(GaussLookup(1.0f, 0.0f), std::exp(-1.0f), 1e-6f);
  EXPECT_NEAR(GaussLookup(-0.505f, 0.3f), std::exp(-(0.505f * 0.505f + 0.09f)), 1e-4f);
  EXPECT_EQ(GaussLookup(10.5f, 0.0f), 0.0f);
  EXPECT_EQ(GaussLookup(0.0f, -11.0f), 0.0f);
}

}  // namespace
}  // namespace scintomo

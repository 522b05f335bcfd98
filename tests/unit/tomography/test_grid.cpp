// Index conventions of the reconstruction grids: coordinates and indices
// invert each other, and nearest indices of clamped coordinates stay inside.
#include <gtest/gtest.h>

#include "tomography/grid.hpp"

namespace scintomo {
namespace {

// Here the step is (333.5 - 300.5) / 33 = 1 day, so node n lies at 300.5 + (n - 1) and half a step
// is 0.5. Each node time must map back to its own index, both as a fractional index and as the
// nearest one.
TEST(Grid, TimeNodesAndIndicesInvertEachOther) {
  const double T1 = 300.5, T2 = 333.5;
  const int nT = 34;
  for (int n = 1; n <= nT; ++n) {
    const double t = NodeTime(n, T1, T2, nT);
    EXPECT_NEAR(TimeIndex(t, T1, T2, nT), n, 1e-12);
    EXPECT_EQ(NearestTimeIndex(t, T1, T2, nT), n);
  }
  EXPECT_DOUBLE_EQ(NodeTime(nT, T1, T2, nT), T2);
  EXPECT_DOUBLE_EQ(HalfTimeStep(T1, T2, nT), 0.5);
}

// With a 1-day step, clamping keeps times inside [T1 - 0.5, T2 + 0.5] = [9.5, 20.5]. A time
// already inside, such as 15.2, passes through unchanged. The clamped extremes must round to the
// end indices 1 and nT.
TEST(Grid, TimesOutsideTheGridClampToHalfAStepBeyond) {
  const double T1 = 10.0, T2 = 20.0;
  const int nT = 11;
  EXPECT_DOUBLE_EQ(ClampTime(-50.0, T1, T2, nT), 9.5);
  EXPECT_DOUBLE_EQ(ClampTime(99.0, T1, T2, nT), 20.5);
  EXPECT_DOUBLE_EQ(ClampTime(15.2, T1, T2, nT), 15.2);
  EXPECT_EQ(NearestTimeIndex(ClampTime(99.0, T1, T2, nT), T1, T2, nT), nT);
  EXPECT_EQ(NearestTimeIndex(ClampTime(-9.0, T1, T2, nT), T1, T2, nT), 1);
  // Rounding halves away from zero: 10.5 days is index 1.5 -> 2.
  EXPECT_EQ(NearestTimeIndex(10.5, T1, T2, nT), 2);
}

// Three rotations over 108 cells give 1/36 rotation per cell. The loop checks that every ninth
// index survives the round trip through LngXC, at two different time columns.
TEST(Grid, LongitudeIndexOneIsTheLatestCarringtonTime) {
  Grid<float, 2> xcbe({2, 3});
  for (int n = 1; n <= 3; ++n) {
    xcbe(1, n) = 2000.0f;
    xcbe(2, n) = 2003.0f;
  }
  const XcbeView XCBE = xcbe;
  const int nLng = 109;
  EXPECT_FLOAT_EQ(LngXC(1, XCBE, 2, nLng), 2003.0f);
  EXPECT_FLOAT_EQ(LngXC(nLng, XCBE, 2, nLng), 2000.0f);
  for (int l = 1; l <= nLng; l += 9) {
    EXPECT_NEAR(LngIndex(LngXC(l, XCBE, 1, nLng), XCBE, 1, nLng), l, 1e-3);
    EXPECT_EQ(NearestLngIndex(LngXC(l, XCBE, 3, nLng), XCBE, 3, nLng), l);
  }
  // Clamped to the range widened by half a cell (1/72 rotation).
  EXPECT_FLOAT_EQ(ClampXC(1990.0f, XCBE, nLng, 3), 2000.0f - 1.0f / 72.0f);
  // Times later than the latest Carrington value clamp to the widened upper bound, which rounds to
  // index 1; earlier times round to nLng.
  EXPECT_FLOAT_EQ(ClampXC(2010.0f, XCBE, nLng, 3), 2003.0f + 1.0f / 72.0f);
  EXPECT_EQ(NearestLngIndex(ClampXC(1990.0f, XCBE, nLng, 3), XCBE, 3, nLng), nLng);
  EXPECT_EQ(NearestLngIndex(ClampXC(2010.0f, XCBE, nLng, 3), XCBE, 3, nLng), 1);
}

// 19 rows cover -90 to 90 degrees in 10-degree steps, so 45 degrees sits at index 1 + 135 / 10 =
// 14.5. A distance past the last of 31 levels rounds to level 31.
TEST(Grid, LatitudeAndDistanceLevels) {
  const int nLat = 19;
  EXPECT_FLOAT_EQ(LatDeg(1, nLat), -90.0f);
  EXPECT_FLOAT_EQ(LatDeg(10, nLat), 0.0f);
  EXPECT_FLOAT_EQ(LatDeg(19, nLat), 90.0f);
  EXPECT_FLOAT_EQ(LatIndex(45.0f, nLat), 14.5f);
  EXPECT_EQ(NearestLatIndex(ClampLat(120.0f), nLat), nLat);
  EXPECT_EQ(NearestLatIndex(ClampLat(-95.0f), nLat), 1);
  EXPECT_FLOAT_EQ(LevelDistance(31, 0.1f, kLevelStep), 3.1f);
  EXPECT_NEAR(LevelIndex(1.0f, 0.1f, kLevelStep), 10.0f, 1e-5);
  EXPECT_EQ(NearestLevelIndex(9.0f, 0.1f, kLevelStep, 31), 31);
}

// Huge, negative and fractional positions must all land in 1..7. NaN lands on 1.
TEST(Grid, NearestIndexIsAlwaysInsideTheGrid) {
  for (double p : {-1e30, -3.0, 0.0, 0.49, 1.0, 5.5, 7.0, 7.6, 1e30}) {
    const int i = NearestIndex(p, 7);
    EXPECT_GE(i, 1);
    EXPECT_LE(i, 7);
  }
  EXPECT_EQ(NearestIndex(std::nan(""), 7), 1);
}

// A writable view writes into the grid's own storage, and the const view made from it sees the
// same value. extent takes a zero-based dimension, so extent(2) is the third size, 4.
TEST(Grid, MutableViewConvertsToConstView) {
  Grid<float, 3> g({2, 3, 4}, 1.5f);
  View<float, 3> v = g;
  v(2, 3, 4) = 7.0f;
  const View<const float, 3> c = v;
  EXPECT_EQ(c(2, 3, 4), 7.0f);
  EXPECT_EQ(c.extent(2), 4);
}

}  // namespace
}  // namespace scintomo

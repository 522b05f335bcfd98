// Transfer of maps between the velocity and the density time grids.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/bad_values.hpp"
#include "tomography/map_transfer.hpp"

namespace scintomo {
namespace {

constexpr int nLng = 10, nLat = 4;

Grid<float, 2> Ranges(int nT) {
  Grid<float, 2> xcbe({2, nT});
  for (int n = 1; n <= nT; ++n) {
    xcbe(1, n) = 20.0f;
    xcbe(2, n) = 23.0f;
  }
  return xcbe;
}

float Value(int l, int j, int n) {
  return 300.0f + 7.0f * static_cast<float>(l) + 11.0f * static_cast<float>(j) +
         3.5f * static_cast<float>(n);
}

TEST(MapTransfer, IdenticalGridsReproduceTheMap) {
  const int nT = 8;
  Grid<float, 3> src({nLng, nLat, nT}), dst({nLng, nLat, nT});
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) src(l, j, n) = (l + j + n) % 5 == 0 ? BadR4() : Value(l, j, n);
  const auto xcbe = Ranges(nT);
  for (int mode = 0; mode <= 1; ++mode) {
    CopyVtoVDn(mode, xcbe.view(), 101.3, 108.3, 101.3, 108.3, nLng, nLat, nT, nT, 1.0f,
               src.view(), dst.view());
    if (mode == 0) {
      // Without filling, the copy is exact, holes included.
      EXPECT_TRUE(std::equal(src.flat().begin(), src.flat().end(), dst.flat().begin()));
    } else {
      for (int n = 1; n <= nT; ++n)
        for (int j = 1; j <= nLat; ++j)
          for (int l = 1; l <= nLng; ++l)
            if (!IsBad(src(l, j, n))) {
              EXPECT_EQ(dst(l, j, n), src(l, j, n));
            }
    }
  }
}

TEST(MapTransfer, InterpolatesBetweenTimesAndFillsBeyondTheSourceGrid) {
  // Source: 5 maps one day apart from day 10; target: 6 maps half a day apart
  // from day 12, reaching 2.5 days past the source grid's end at day 14.
  const int nTs = 5, nTt = 6;
  Grid<float, 3> src({nLng, nLat, nTs}), dst({nLng, nLat, nTt});
  for (int n = 1; n <= nTs; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) src(l, j, n) = 100.0f * static_cast<float>(n);
  const auto xcbe = Ranges(nTt);
  CopyDtoDVn(0, xcbe.view(), 12.0, 14.5, 10.0, 14.0, nLng, nLat, nTs, nTt, 1.0f, src.view(),
             dst.view());
  EXPECT_FLOAT_EQ(dst(3, 2, 1), 300.0f);  // day 12
  EXPECT_FLOAT_EQ(dst(3, 2, 2), 350.0f);  // day 12.5
  EXPECT_FLOAT_EQ(dst(3, 2, 5), 500.0f);  // day 14
  EXPECT_FLOAT_EQ(dst(3, 2, 6), 550.0f);  // half a step beyond: extrapolated

  // A grid reaching further than one step past the source: bad without filling,
  // the time-weighted mean of the source maps with it.
  Grid<float, 3> far({nLng, nLat, 2});
  const auto xcbe2 = Ranges(2);
  CopyDtoDVn(0, xcbe2.view(), 14.0, 16.0, 10.0, 14.0, nLng, nLat, nTs, 2, 1.0f, src.view(),
             far.view());
  EXPECT_FLOAT_EQ(far(1, 1, 1), 500.0f);
  EXPECT_TRUE(IsBad(far(1, 1, 2)));
  CopyDtoDVn(1, xcbe2.view(), 14.0, 16.0, 10.0, 14.0, nLng, nLat, nTs, 2, 1.0f, src.view(),
             far.view());
  // Day 16: every source day (10..14, (Const dt)^2 from 36 down to 4) counts.
  double sw = 0.0, swv = 0.0;
  for (int s = 1; s <= nTs; ++s) {
    const double dt = (9.0 + s) - 16.0;
    const double w = std::exp(-dt * dt);
    sw += w;
    swv += w * 100.0 * s;
  }
  EXPECT_NEAR(far(1, 1, 2), swv / sw, 1e-3);
}

TEST(MapTransfer, ZeroConstantGivesThePlainMeanAndModeTwoSkipsNearTimes) {
  const int nTs = 4;
  Grid<float, 3> src({nLng, nLat, nTs}), dst({nLng, nLat, 1 + 1});
  for (int n = 1; n <= nTs; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) src(l, j, n) = static_cast<float>(10 * n);
  const auto xcbe = Ranges(2);
  // Target days 30 and 31, far outside the source days 1..4.
  CopyVtoVDn(1, xcbe.view(), 30.0, 31.0, 1.0, 4.0, nLng, nLat, nTs, 2, 0.0f, src.view(),
             dst.view());
  EXPECT_FLOAT_EQ(dst(5, 3, 1), 25.0f);
  // Mode 2 ignores source maps within 1.5 days: at day 4.5 only days 1..2 count.
  Grid<float, 3> near({nLng, nLat, 2});
  CopyVtoVDn(2, xcbe.view(), 30.0, 31.0, 1.0, 4.0, nLng, nLat, nTs, 2, 0.0f, src.view(),
             near.view());
  EXPECT_FLOAT_EQ(near(5, 3, 1), 25.0f);  // all source maps are far from day 30
  // Day 5.4 lies more than one step past the source grid (a hole): mode 1
  // takes every source map, mode 2 leaves out day 4 (1.4 days away).
  Grid<float, 3> close({nLng, nLat, 2});
  CopyVtoVDn(1, xcbe.view(), 5.4, 6.4, 1.0, 4.0, nLng, nLat, nTs, 2, 0.0f, src.view(),
             close.view());
  EXPECT_FLOAT_EQ(close(5, 3, 1), 25.0f);
  CopyVtoVDn(2, xcbe.view(), 5.4, 6.4, 1.0, 4.0, nLng, nLat, nTs, 2, 0.0f, src.view(),
             close.view());
  EXPECT_FLOAT_EQ(close(5, 3, 1), 20.0f);
}

}  // namespace
}  // namespace scintomo

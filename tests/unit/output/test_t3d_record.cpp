/*
 * Tests the shared T3D record on its own: mode bits, numbered float slots read as floats or as
 * rounded integers, and the grid values derived by T3D_fill_global; each test starts and ends with
 * T3DRecordReset, so no slot carries over.
 */
#include <gtest/gtest.h>

#include "output/t3d_record.hpp"

namespace scintomo {
namespace {

class T3DRecordTest : public testing::Test {
 protected:
  void SetUp() override { T3DRecordReset(); }
  void TearDown() override { T3DRecordReset(); }
};

TEST_F(T3DRecordTest, ModeBitsSetAndClearIndependently) {
  T3D_set_mode(30, 1);
  T3D_set_mode(11, 1);
  int on = 0;
  T3D_get_mode(30, on);
  EXPECT_EQ(on, 1);
  T3D_get_mode(11, on);
  EXPECT_EQ(on, 1);
  T3D_set_mode(11, 0);
  T3D_get_mode(11, on);
  EXPECT_EQ(on, 0);
  T3D_get_mode(30, on);
  EXPECT_EQ(on, 1);
  T3D_set_mode(30, 1);  // setting a set bit again leaves it set once
  float mode = 0;
  T3D_get(1, 1, &mode);
  // Only bit 30 is still set, so slot 1 reads as 2^30 = 1073741824.
  EXPECT_EQ(mode, 1073741824.0f);
  T3D_set_mode(32, 1);  // bits beyond 31 change nothing
  T3D_get(1, 1, &mode);
  EXPECT_EQ(mode, 1073741824.0f);
}

TEST_F(T3DRecordTest, SlotsRoundTripAndIntegersRoundHalfAway) {
  const float values[3] = {1.5f, -2.5f, 7.49f};
  T3D_set(40, 3, values);
  std::int32_t ints[3] = {};
  T3D_iget(40, 3, ints);
  // T3D_iget rounds half away from zero: 1.5 gives 2, -2.5 gives -3, and 7.49 gives 7.
  EXPECT_EQ(ints[0], 2);
  EXPECT_EQ(ints[1], -3);
  EXPECT_EQ(ints[2], 7);
  T3D_set(11, 2025.5f);  // a count of 0 counts as 1
  float forecast[2] = {};
  // A count of 0 reads one value, so forecast[1] keeps its 0.
  T3D_get(11, 0, forecast);
  EXPECT_EQ(forecast[0], 2025.5f);
  EXPECT_EQ(forecast[1], 0.0f);
}

TEST_F(T3DRecordTest, GlobalFillAndGrid) {
  T3DGlobal g;
  g.iIter = 3, g.nIter = 12, g.iOffset = 1650, g.XCstart = 4.25f, g.dXC = 0.25f, g.RR = 0.07f, g.dR = 0.1f;
  g.nLng = 109, g.nLat = 19, g.nRad = 31, g.nTim = 44, g.Scale = {2.0f, 3.0f};
  T3D_fill_global(g);
  float XCstart, dXC, RR, dR, rdXC;
  int nLng, nLat, nRad, nTim, nLngM1, nLatM1;
  T3D_get_grid(XCstart, dXC, RR, dR, nLng, nLat, nRad, nTim, rdXC, nLngM1, nLatM1);
  EXPECT_EQ(XCstart, 4.25f);
  // rdXC is 1 / dXC, so 1 / 0.25 = 4, and nLatM1 is 19 - 1 = 18.
  EXPECT_EQ(rdXC, 4.0f);
  EXPECT_EQ(nLng, 109);
  EXPECT_EQ(nLatM1, 18);
  EXPECT_EQ(nTim, 44);
  float scale[4], lat[2];
  T3D_get(34, 4, scale);
  T3D_get(16, 2, lat);
  // The two Scale values land in the third and fourth of the four values read from slot 34.
  EXPECT_EQ(scale[2], 2.0f);
  EXPECT_EQ(scale[3], 3.0f);
  EXPECT_EQ(lat[0], -90.0f);
  const float zero = 0.0f;
  T3D_set(21, 1, &zero);
  T3D_get_grid(XCstart, dXC, RR, dR, nLng, nLat, nRad, nTim, rdXC, nLngM1, nLatM1);
  EXPECT_EQ(rdXC, 0.0f);
}

}  // namespace
}  // namespace scintomo

// Heliocentric position of a point on a line of sight.
#include <gtest/gtest.h>

#include <cmath>

#include "observations/los_point.hpp"

namespace scintomo {
namespace {

struct PointCase {
  float lon, lat, s;                          // direction and distance along the line of sight
  float lonOut, latOut, r, elong, angle;      // expected heliocentric results
  int side;
};

TEST(PointOnLos, KnownGeometries) {
  const float rt2 = std::sqrt(2.0f);
  const PointCase cases[] = {
      // Perpendicular to the Sun direction, one observer distance out.
      {90.0f, 0.0f, 1.0f, 315.0f, 0.0f, rt2, 90.0f, 45.0f, 1},
      {-90.0f, 0.0f, 1.0f, 45.0f, 0.0f, rt2, 90.0f, 45.0f, -1},
      // Closest approach at 30 degrees elongation: r = sin 30, right angle at the point.
      {30.0f, 0.0f, std::cos(30.0f * 3.14159265f / 180.0f), 300.0f, 0.0f, 0.5f, 30.0f, 60.0f, 1},
      // Out of the ecliptic: the point's latitude seen from the Sun.
      {0.0f, 90.0f, 1.0f, 0.0f, 45.0f, rt2, 90.0f, 45.0f, 1},
      // Longitudes beyond +-180 are brought back first (370 = 10 degrees east).
      {370.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10.0f, 0.0f, 1},
  };
  for (const auto& c : cases) {
    float lon = c.lon, lat = c.lat, s = c.s, elong = 0, angle = 0;
    int side = 0;
    Point_On_LOS(lon, lat, s, elong, angle, side);
    SCOPED_TRACE(testing::Message() << "lon " << c.lon << " lat " << c.lat << " s " << c.s);
    EXPECT_NEAR(std::fmod(lon - c.lonOut + 540.0f, 360.0f) - 180.0f, 0.0f, 2e-4f);
    EXPECT_NEAR(lat, c.latOut, 2e-4f);
    EXPECT_NEAR(s, c.r, 1e-6f);
    EXPECT_NEAR(elong, c.elong, 2e-4f);
    EXPECT_NEAR(angle, c.angle, 2e-4f);
    EXPECT_EQ(side, c.side);
  }
}

TEST(PointOnLos, NegativeDistanceReflectsTheDirection) {
  float lon1 = 30.0f, lat1 = 10.0f, s1 = -0.5f, e1, a1;
  float lon2 = 210.0f, lat2 = -10.0f, s2 = 0.5f, e2, a2;
  int side1, side2;
  Point_On_LOS(lon1, lat1, s1, e1, a1, side1);
  Point_On_LOS(lon2, lat2, s2, e2, a2, side2);
  EXPECT_FLOAT_EQ(lon1, lon2);
  EXPECT_FLOAT_EQ(lat1, lat2);
  EXPECT_FLOAT_EQ(s1, s2);
  EXPECT_FLOAT_EQ(e1, e2);
  EXPECT_FLOAT_EQ(a1, a2);
  EXPECT_EQ(side1, -1);  // 210 is -150: west of the Sun
}

TEST(PointOnLos, PointAtTheSunGivesZeros) {
  float lon = 0.0f, lat = 0.0f, s = 1.0f, elong = 5.0f, angle = 5.0f;
  int side = 0;
  Point_On_LOS(lon, lat, s, elong, angle, side);
  EXPECT_EQ(lon, 0.0f);
  EXPECT_EQ(lat, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(elong, 0.0f);
  EXPECT_EQ(angle, 0.0f);
}

}  // namespace
}  // namespace scintomo

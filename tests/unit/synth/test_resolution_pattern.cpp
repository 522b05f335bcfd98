// The source patterns of the resolution tests: checkerboard cells alternate
// in longitude, latitude and time, cells end where their size says (also at
// longitude 360 and at the poles), and a spike is a round cap that reaches
// across longitude 0.
#include <gtest/gtest.h>

#include "synth/resolution_pattern.hpp"
#include "synth/solar_wind_source.hpp"

namespace scintomo::synth {
namespace {

SourcePattern Checker(double cellLng, double cellLat, double cellDays) {
  SourcePattern p;
  p.Kind = PatternKind::Checkerboard;
  p.CellLng = cellLng;
  p.CellLat = cellLat;
  p.CellDays = cellDays;
  p.JD0 = 100.0;
  return p;
}

TEST(ResolutionPattern, CheckerboardSignsByCell) {
  const SourcePattern p = Checker(30.0, 30.0, 2.0);
  const struct {
    double Lng, Lat, JD, sign;
    const char* where;
  } cases[] = {
      {15.0, -75.0, 100.5, 1.0, "first cell"},
      {45.0, -75.0, 100.5, -1.0, "next cell in longitude"},
      {15.0, -45.0, 100.5, -1.0, "next cell in latitude"},
      {15.0, -75.0, 102.5, -1.0, "next cell in time"},
      {45.0, -45.0, 102.5, -1.0, "next cell in all three"},
      {29.999, -60.001, 101.999, 1.0, "inside the first cell's far corner"},
      {360.0, -75.0, 100.5, 1.0, "longitude 360 is longitude 0"},
      {-15.0, -75.0, 100.5, -1.0, "negative longitude wraps to 345"},
      {15.0, 90.0, 100.5, -1.0, "the north pole belongs to the cell 60-90 N"},
      {15.0, 75.0, 100.5, -1.0, "the cell 60-90 N"},
      {15.0, -90.0, 100.5, 1.0, "the south pole belongs to the first cell"},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternSign(p, c.Lng, c.Lat, c.JD), c.sign) << c.where;
  // Nine 40-degree cells around the circle: longitude 360 still falls in the
  // first cell, not in a tenth one of the other sign.
  const SourcePattern odd = Checker(40.0, 30.0, 0.0);
  EXPECT_EQ(PatternSign(odd, 360.0, -75.0, 0.0), PatternSign(odd, 0.0, -75.0, 0.0));
}

TEST(ResolutionPattern, FixedCheckerboardIsTheSameAtAllTimes) {
  const SourcePattern p = Checker(45.0, 45.0, 0.0);
  for (double JD : {-1000.0, 100.0, 2454600.5}) EXPECT_EQ(PatternSign(p, 20.0, 10.0, JD), 1.0) << JD;
}

TEST(ResolutionPattern, SpikeIsACapAcrossLongitudeZero) {
  SourcePattern p;
  p.Kind = PatternKind::Spike;
  p.CellLat = 20.0;
  p.SpikeLng = 355.0;
  p.SpikeLat = 10.0;
  EXPECT_EQ(PatternSign(p, 355.0, 10.0, 0.0), 1.0);
  EXPECT_EQ(PatternSign(p, 3.0, 12.0, 0.0), 1.0);    // across longitude 0
  EXPECT_EQ(PatternSign(p, 355.0, 19.9, 0.0), 1.0);  // just inside the radius 10
  EXPECT_EQ(PatternSign(p, 355.0, 20.1, 0.0), 0.0);
  EXPECT_EQ(PatternSign(p, 175.0, 10.0, 0.0), 0.0);
}

TEST(ResolutionPattern, SourceWindIsFastAndThinOrSlowAndDense) {
  SourceParameters s;
  s.Pattern = Checker(30.0, 30.0, 0.0);
  s.Pattern.Vmean = 450.0;
  s.Pattern.dV = 150.0;
  s.Pattern.Nmean = 5.0;
  s.Pattern.dN = 0.4;
  const SourceState fast = SourceWind(s, 15.0, -75.0, 0.0);
  const SourceState slow = SourceWind(s, 45.0, -75.0, 0.0);
  EXPECT_DOUBLE_EQ(fast.V, 600.0);
  EXPECT_DOUBLE_EQ(fast.N1AU, 3.0);
  EXPECT_DOUBLE_EQ(slow.V, 300.0);
  EXPECT_DOUBLE_EQ(slow.N1AU, 7.0);
  EXPECT_DOUBLE_EQ(FastestSourceSpeed(s), 600.0);
}

}  // namespace
}  // namespace scintomo::synth

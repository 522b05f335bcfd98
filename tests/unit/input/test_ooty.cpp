// Ooty records: columns, time, the point of closest approach and its lower
// limit, elongation and side, unusable and unreadable records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "input/ooty.hpp"
#include "ips_test_util.hpp"

namespace scintomo {
namespace {

using test::CarringtonTable;
using test::ReadOneRecord;
using test::ScratchDir;

// 2004 February 1 12h UT, a source 90 deg east of the Sun in the ecliptic
// (right ascension 2h38m07s, declination +15d25'32"), 400 km/s.
const std::string kFeb1 =
    "   4 2 1  12.000  0235+164    2 35 10 16 10  0   2 38  7 15 25 32  89.90  0.100   400  12.5  0.812  1.100";

class OotyTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetOotyReader(); }
  ScratchDir dir;
  IpsFields f;
  double NCoff = CarringtonTable::Get().NCoff;
};

double CosD(double x) { return std::cos(x * std::numbers::pi / 180.0); }

TEST_F(OotyTest, SourceAtRightAnglesToTheSunUsesTheLowerLimitOfTheDistance) {
  ASSERT_EQ(ReadOneRecord(dir.Write("ooty.2004", {kFeb1}), iReadOotyn8, iProcessOotyn8, 2100.0f, f), 1);
  EXPECT_EQ(f.iRec, 1);
  EXPECT_EQ(f.cSource, "0235+164");
  EXPECT_EQ(f.cRecord, kFeb1);  // re-written in its own layout
  EXPECT_EQ(f.iYr, 2004);
  EXPECT_DOUBLE_EQ(f.Doy, 32.5);  // 1 February 12h
  // 2004 February 1 12h is JD 2453037.0.
  EXPECT_NEAR(f.XCE + NCoff, test::MeanCarrington(2453037.0), 0.02);
  EXPECT_FLOAT_EQ(f.V, 400.0f);
  EXPECT_FLOAT_EQ(f.G, 1.1f);
  EXPECT_NEAR(f.Dist, 0.98532f, 5e-4);

  // lambda - L_sun, not reduced: 42 - 312 deg.
  EXPECT_NEAR(f.XLL, -270.0f, 0.05f);
  EXPECT_NEAR(f.XDL, 0.0f, 0.05f);
  EXPECT_NEAR(f.Elo, std::acos(CosD(f.XLL) * CosD(f.XDL)) * 180.0 / std::numbers::pi, 1e-3);
  EXPECT_GT(f.Elo, 0.0f);  // east of the Sun
  // RA of the source (39.53 deg) minus that of the Sun (314.41 deg), wrapped.
  EXPECT_NEAR(f.dRA, 85.12f, 0.1f);

  // cos(XLL) cos(XDL) is about 0, so P lies 0.25 AU along the line of sight:
  // 14.04 deg behind Earth seen from the Sun (an XC later by 14.04/360), at
  // sqrt(1 + 0.25^2) Sun-Earth distances.
  const double rP = std::sqrt(1.0 + 0.0625) * f.Dist;
  const double expected = std::atan(0.25) * 180.0 / std::numbers::pi / 360.0 +
                          (0.1 - rP) / 400.0 * 68.2134744988644;
  EXPECT_NEAR(f.XC - f.XCE, expected, 0.002);
  EXPECT_NEAR(f.Lat, 0.0f, 7.5f);  // near the ecliptic: within the tilt of the solar equator
}

TEST_F(OotyTest, YearFieldIsYearsAfter2000) {
  std::string line = kFeb1;
  line.replace(2, 2, " 5");
  ASSERT_EQ(ReadOneRecord(dir.Write("ooty.2005", {line}), iReadOotyn8, iProcessOotyn8, 2300.0f, f), 1);
  EXPECT_EQ(f.iYr, 2005);
}

TEST_F(OotyTest, NegativeVelocityIsSkippedWhateverTheUse) {
  std::string line = kFeb1;
  line.replace(79, 6, "    -1");
  OotyRecord rec;
  ASSERT_EQ(ParseOotyRecord(line, rec), "");
  EXPECT_EQ(rec.IVEL, -1);
  EXPECT_FLOAT_EQ(rec.GVAL, 1.1f);  // a g-level is there, but the record is unusable
  EXPECT_EQ(ReadOneRecord(dir.Write("ooty.2004", {line}), iReadOotyn8, iProcessOotyn8, 2100.0f, f), 0);
}

TEST_F(OotyTest, ColumnsOfTheLayout) {
  OotyRecord rec;
  ASSERT_EQ(ParseOotyRecord(kFeb1, rec), "");
  EXPECT_EQ(rec.IY, 4);
  EXPECT_EQ(rec.IMO, 2);
  EXPECT_EQ(rec.ID, 1);
  EXPECT_FLOAT_EQ(rec.UT, 12.0f);
  EXPECT_EQ(rec.IRA50, (std::array<std::int32_t, 3>{2, 35, 10}));
  EXPECT_EQ(rec.IDEC50, (std::array<std::int32_t, 3>{16, 10, 0}));
  EXPECT_EQ(rec.IRA, (std::array<std::int32_t, 3>{2, 38, 7}));
  EXPECT_EQ(rec.IDEC, (std::array<std::int32_t, 3>{15, 25, 32}));
  EXPECT_FLOAT_EQ(rec.ELO, 89.9f);
  EXPECT_FLOAT_EQ(rec.SIZE, 0.1f);
  EXPECT_EQ(rec.IVEL, 400);
  EXPECT_FLOAT_EQ(rec.SN, 12.5f);
  EXPECT_FLOAT_EQ(rec.SCINDX, 0.812f);
  // Columns beyond the layout are not read.
  EXPECT_EQ(ParseOotyRecord(kFeb1 + "  extra", rec), "");
}

TEST_F(OotyTest, UnreadableRecordsAreReportedAndSkipped) {
  std::string letters = kFeb1;
  letters.replace(79, 6, "  a400");
  std::string badDay = kFeb1;
  badDay.replace(4, 4, " 230");  // 30 February
  std::string second = kFeb1;
  second.replace(6, 2, " 2");
  const std::string file = dir.Write("ooty.2004", {letters, kFeb1.substr(0, 100), badDay, second});
  ::testing::internal::CaptureStdout();
  const int status = ReadOneRecord(file, iReadOotyn8, iProcessOotyn8, 2100.0f, f);
  const std::string out = test::Joined(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(status, 1);
  EXPECT_EQ(f.iRec, 4);
  EXPECT_DOUBLE_EQ(f.Doy, 33.5);
  for (const char* rec : {"record 1:", "record 2:", "record 3:"})
    EXPECT_NE(out.find(std::string("ooty.2004, ") + rec), std::string::npos) << rec << "\n" << out;
  EXPECT_NE(out.find("%iReadOotyn8-W-Skip"), std::string::npos) << out;
}

}  // namespace
}  // namespace scintomo

// Nagoya records: columns, years, time, Earth's and the source-surface
// Carrington variables, elongation and side, unusable and unreadable records.
#include <gtest/gtest.h>

#include <cmath>

#include "input/nagoya.hpp"
#include "ips_test_util.hpp"

namespace scintomo {
namespace {

using test::CarringtonTable;
using test::ReadOneRecord;
using test::ScratchDir;

// 2003 May 15 9h UT, P at 0.5 AU, 60 deg from the Earth direction, at
// Carrington longitude 360 of rotation 2003, 450 km/s.
const std::string kMay15 = "0003+380  3 515  9.00 0.50   0   60  10  360 2003  450  30 1.23456";
// The same time, P on the other side (-60 deg), longitude 0, latitude -5.
const std::string kMay15West = "0003+380  3 515  9.00 0.50   0  -60  -5    0 2003  450  30 0.98765";

// (RR - DP) * 68.2134744988644 / V with RR = 0.1, DP = 0.5, V = 450.
constexpr double kTravel450 = (0.1 - 0.5) * 68.2134744988644 / 450.0;

class NagoyaTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetNagoyaReader(); }
  ScratchDir dir;
  IpsFields f;
  double NCoff = CarringtonTable::Get().NCoff;
};

TEST_F(NagoyaTest, RecordWithLongitude360LiesAtTheStartOfItsRotation) {
  const std::string file = dir.Write("nagoya.2003", {kMay15});
  ASSERT_EQ(ReadOneRecord(file, iReadNagoyan8, iProcessNagoyan8, 2100.0f, f), 1);

  EXPECT_EQ(f.iRec, 1);
  EXPECT_EQ(f.cSource, "0003+380");
  EXPECT_EQ(f.cRecord, kMay15);  // re-written in its own layout
  EXPECT_EQ(f.iYr, 2003);
  EXPECT_DOUBLE_EQ(f.Doy, 135.0 + 9.0 / 24.0);  // 31+28+31+30+15
  // 2003 May 15 9h is JD 2452774.875.
  EXPECT_NEAR(f.XCE + NCoff, test::MeanCarrington(2452774.875), 0.02);
  EXPECT_NEAR(f.XC + NCoff, 2003.0 + kTravel450, 2e-4);
  EXPECT_FLOAT_EQ(f.V, 450.0f);
  EXPECT_FLOAT_EQ(f.G, 1.23456f);
  EXPECT_FLOAT_EQ(f.Lat, 10.0f);

  // Closest approach at 0.5 AU, 60 deg from Earth seen from the Sun: the line
  // of sight leaves Earth 30 deg from the Sun (sin 30 = 0.5), on the side of
  // negative longitude.
  EXPECT_NEAR(f.Elo, -30.0f, 1e-3);
  EXPECT_NEAR(f.XLL, 330.0f, 1e-3);
  EXPECT_NEAR(f.XDL, 0.0f, 1e-4);
  // Right ascensions of ecliptic longitudes 30 deg apart near 54 deg.
  EXPECT_LT(f.dRA, -27.0f);
  EXPECT_GT(f.dRA, -32.0f);
  // Sun-Earth distance in mid-May.
  EXPECT_NEAR(f.Dist, 1.0108f, 5e-4);
}

TEST_F(NagoyaTest, RecordWithLongitude0LiesAtTheEndOfItsRotationOnTheOtherSide) {
  const std::string file = dir.Write("nagoya.2003", {kMay15West});
  ASSERT_EQ(ReadOneRecord(file, iReadNagoyan8, iProcessNagoyan8, 2100.0f, f), 1);
  EXPECT_NEAR(f.XC + NCoff, 2004.0 + kTravel450, 2e-4);
  EXPECT_NEAR(f.Elo, 30.0f, 1e-3);
  EXPECT_NEAR(f.XLL, 30.0f, 1e-3);
  EXPECT_FLOAT_EQ(f.Lat, -5.0f);
}

TEST_F(NagoyaTest, TwoDigitYearsBelow50AreThisCentury) {
  struct Case { const char* yy; int year; };
  for (const Case c : {Case{"99", 1999}, Case{"05", 2005}, Case{"49", 2049}, Case{"50", 1950}}) {
    std::string line = kMay15;
    line.replace(9, 2, c.yy);
    NagoyaRecord rec;
    ASSERT_EQ(ParseNagoyaRecord(line, rec), "") << c.yy;
    if (c.year < 1985 || c.year > 2100) continue;  // outside the table
    ResetNagoyaReader();
    const std::string file = dir.Write(std::string("n") + c.yy, {line});
    ASSERT_EQ(ReadOneRecord(file, iReadNagoyan8, iProcessNagoyan8, 3000.0f, f), 1) << c.yy;
    EXPECT_EQ(f.iYr, c.year) << c.yy;
  }
}

TEST_F(NagoyaTest, UnusableRecordsAreSkippedAndEarthPastTheWindowStops) {
  std::string vel0 = kMay15;
  vel0.replace(49, 5, "    0");
  EXPECT_EQ(ReadOneRecord(dir.Write("v0", {vel0}), iReadNagoyan8, iProcessNagoyan8, 2100.0f, f), 0);

  // Before the Carrington table (1980): skipped, not a stop.
  std::string early = kMay15;
  early.replace(9, 2, "80");
  EXPECT_EQ(ReadOneRecord(dir.Write("e", {early}), iReadNagoyan8, iProcessNagoyan8, 2100.0f, f), 0);

  // Earth (rotation 2003.08) after the window end 2002.9.
  EXPECT_EQ(ReadOneRecord(dir.Write("p", {kMay15}), iReadNagoyan8, iProcessNagoyan8, 2002.9f, f), 2);
}

TEST_F(NagoyaTest, UnreadableRecordsAreReportedAndSkipped) {
  std::string letters = kMay15;
  letters.replace(49, 5, "  4x0");
  std::string badMonth = kMay15;
  badMonth.replace(11, 2, "13");
  std::string badDay = kMay15;
  badDay.replace(11, 4, " 230");  // 30 February
  const std::string file =
      dir.Write("nagoya.2003", {letters, kMay15.substr(0, 40), "", badMonth, badDay, kMay15West});

  ::testing::internal::CaptureStdout();
  const int status = ReadOneRecord(file, iReadNagoyan8, iProcessNagoyan8, 2100.0f, f);
  const std::string out = test::Joined(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(status, 1);
  EXPECT_EQ(f.iRec, 6);  // the empty line counts as a record
  EXPECT_EQ(f.cSource, "0003+380");
  EXPECT_NEAR(f.Elo, 30.0f, 1e-3);
  for (const char* rec : {"record 1:", "record 2:", "record 4:", "record 5:"})
    EXPECT_NE(out.find(std::string("nagoya.2003, ") + rec), std::string::npos) << rec << "\n" << out;
  EXPECT_EQ(out.find("record 3:"), std::string::npos) << out;
  EXPECT_NE(out.find("short record (40 of 66 columns)"), std::string::npos) << out;
  EXPECT_NE(out.find("%iReadNagoyan8-W-Skip"), std::string::npos) << out;
}

TEST_F(NagoyaTest, EndOfFileAfterOnlyBadRecords) {
  const std::string file = dir.Write("nagoya.2003", {"garbage", "more garbage that is short"});
  std::string cFile = file;
  int iU = 0, iRecl = 0;
  ASSERT_TRUE(bOpenFile(693 + 131072, iU, cFile, iRecl));
  ::testing::internal::CaptureStdout();
  EXPECT_NE(iReadNagoyan8(iU, true), 0);
  ::testing::internal::GetCapturedStdout();
  iFreeLun(iU);
  // An empty file ends at once.
  cFile = dir.Write("nagoya.2004", {});
  ASSERT_TRUE(bOpenFile(693 + 131072, iU, cFile, iRecl));
  EXPECT_NE(iReadNagoyan8(iU, true), 0);
  iFreeLun(iU);
}

}  // namespace
}  // namespace scintomo

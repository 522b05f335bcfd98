// ReadVIPSn8 over the fixture files: the year-by-year walk, the year
// boundary, a missing year, the selection rules, the capacity, the summary
// and the stops for a bad wildcard or window.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "time/calendar.hpp"
#include "ips_test_util.hpp"

namespace scintomo {
namespace {

using test::CarringtonTable;
using test::FixtureDir;
using test::ScratchDir;
using test::WindowParameters;

constexpr double kTravel450 = (0.1 - 0.5) * 68.2134744988644 / 450.0;

class ReadVipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetReadVIPS();
    ResetNagoyaReader();
    ResetOotyReader();
  }
  void TearDown() override { ResetReadVIPS(); }

  // Reads with the Nagoya pair, keeping the messages in out.
  int ReadNagoya(const ReadVipsParameters& p) {
    ::testing::internal::CaptureStdout();
    int n = 0;
    try {
      n = ReadVIPSn8(iReadNagoyan8, iProcessNagoyan8, p, set);
    } catch (...) {
      out = test::Joined(::testing::internal::GetCapturedStdout());
      throw;
    }
    out = test::Joined(::testing::internal::GetCapturedStdout());
    return n;
  }
  // Status of the run end caused by a read, 0 when it returned.
  int StopStatus(const ReadVipsParameters& p) {
    try {
      ReadNagoya(p);
    } catch (const RunEnd& end) {
      return end.status();
    }
    return 0;
  }

  const std::string nagoya = FixtureDir() + "/nagoya/nagoya.????";
  ObservationStorage storage{50};
  ObservationSet set = storage.Set();
  std::string out;
  double NCoff = CarringtonTable::Get().NCoff;
};

TEST_F(ReadVipsTest, WindowOfMay2003KeepsBothSidesAndReportsTheBadRecords) {
  const int n = ReadNagoya(WindowParameters(nagoya, 2002.5f, 2004.5f));
  ASSERT_EQ(n, 2) << out;
  EXPECT_EQ(set.cFile(1), "nagoya.2003");
  EXPECT_EQ(set.iYrFile(1), 2003);
  EXPECT_EQ(set.iRec(1), 1);
  EXPECT_EQ(set.iRec(2), 2);
  EXPECT_EQ(set.cSource(1), "0003+380 ");  // blank-padded to 9
  EXPECT_EQ(set.cRecord(1).size(), kObsRecordLen);
  EXPECT_EQ(set.cRecord(1).substr(0, 66),
            "0003+380  3 515  9.00 0.50   0   60  10  360 2003  450  30 1.23456");
  EXPECT_NEAR(set.XC(1) + NCoff, 2003.0 + kTravel450, 2e-4);
  EXPECT_NEAR(set.XC(2) + NCoff, 2004.0 + kTravel450, 2e-4);
  EXPECT_NEAR(set.Elo(1), -30.0f, 1e-3);
  EXPECT_NEAR(set.Elo(2), 30.0f, 1e-3);
  EXPECT_DOUBLE_EQ(set.Doy(1), 135.375);
  // The letters, the short line and the impossible date are named with their
  // file and record numbers; the zero velocity and the empty line are not.
  for (const char* rec : {"record 3:", "record 4:", "record 5:"})
    EXPECT_NE(out.find(std::string("nagoya.2003, ") + rec), std::string::npos) << rec << "\n" << out;
  EXPECT_EQ(out.find("record 6:"), std::string::npos) << out;
  EXPECT_NE(out.find("%ReadVIPSn-I-Reading,"), std::string::npos) << out;
  EXPECT_NE(out.find("%ReadVIPSn-I- obs, 2 sources in 2002.50 - 2004.50"), std::string::npos) << out;
}

TEST_F(ReadVipsTest, WindowAcrossTheYearBoundaryReadsBothYearFiles) {
  const int n = ReadNagoya(WindowParameters(nagoya, 2011.3f, 2011.8f));
  ASSERT_EQ(n, 2) << out;
  EXPECT_EQ(set.cFile(1), "nagoya.2003");
  EXPECT_EQ(set.iYrFile(1), 2003);
  EXPECT_EQ(set.iRec(1), 8);
  EXPECT_DOUBLE_EQ(set.Doy(1), 365.5);  // 31 December 12h
  EXPECT_NEAR(set.XC(1) + NCoff, 2011.5 + kTravel450, 2e-4);
  EXPECT_EQ(set.cFile(2), "nagoya.2004");
  EXPECT_EQ(set.iYrFile(2), 2004);
  EXPECT_EQ(set.iYr(2), 2004);
  EXPECT_EQ(set.iRec(2), 1);
  EXPECT_DOUBLE_EQ(set.Doy(2), 2.0);
  EXPECT_NEAR(set.XC(2) + NCoff, 2011.0 + 210.0 / 360.0 + kTravel450, 2e-4);
  EXPECT_LT(set.XCE(1), set.XCE(2));
}

TEST_F(ReadVipsTest, MissingYearEndsTheReading) {
  // The window starts less than a rotation after 1 January 2005: the 2004
  // file is read to its end, and there is no 2005 file.
  const int n = ReadNagoya(WindowParameters(nagoya, 2025.8f, 2026.5f));
  EXPECT_EQ(n, 0);
  EXPECT_NE(out.find("nagoya.2004"), std::string::npos) << out;
  EXPECT_NE(out.find("%ReadVIPSn-I- obs, 0 sources in 2025.80 - 2026.50"), std::string::npos) << out;
}

// The selection rules. Their limits are inclusive: a record whose
// elongation, source-surface Carrington variable or time lies exactly on a
// limit is kept, and the next representable limit past its value rejects it
// (the exact values come from a read with open limits).
TEST_F(ReadVipsTest, SelectionRules) {
  // The May 2003 pair: elongations -30 (record 1) and +30 (record 2), right
  // ascension differences near -30 and +30, MJD 52774.375.
  ASSERT_EQ(ReadNagoya(WindowParameters(nagoya, 2002.5f, 2004.5f)), 2) << out;
  const float E1 = -set.Elo(1);  // record 1, on the negative side
  const float XC1 = set.XC(1), XC2 = set.XC(2);
  ASSERT_LT(XC1, XC2);
  int iYr = set.iYr(1);
  double doy = set.Doy(1), mjd = 0.0, yr = 0.0;
  Julian8(10, iYr, doy, mjd, yr);
  ASSERT_EQ(set.Doy(2), set.Doy(1));  // the pair was observed together
  const float up = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(ReadVipsParameters&)> set;
    int n;
    int firstRec;
  };
  const Case cases[] = {
      {"both sides", [](ReadVipsParameters&) {}, 2, 1},
      {"positive side", [](ReadVipsParameters& p) { p.iEorW = 1; }, 1, 2},
      {"negative side", [](ReadVipsParameters& p) { p.iEorW = -1; }, 1, 1},
      {"elongation above 31", [](ReadVipsParameters& p) { p.EloMin = 31.0f; }, 0, 0},
      {"elongation below 29", [](ReadVipsParameters& p) { p.EloMax = 29.0f; }, 0, 0},
      {"elongation 29 to 31", [](ReadVipsParameters& p) { p.EloMin = 29.0f; p.EloMax = 31.0f; }, 2, 1},
      {"right ascension within 20", [](ReadVipsParameters& p) { p.dRAmax = 20.0f; }, 0, 0},
      {"MJD limit before", [](ReadVipsParameters& p) { p.MJDlast = 52774.0; }, 0, 0},
      {"MJD limit after", [](ReadVipsParameters& p) { p.MJDlast = 52775.0; }, 2, 1},
      {"window end before record 2",
       [](ReadVipsParameters& p) { p.XCend = 2003.5f - static_cast<float>(p.NCoff); }, 1, 1},
      {"window start after record 1",
       [](ReadVipsParameters& p) { p.XCbeg = 2003.5f - static_cast<float>(p.NCoff); }, 1, 2},
      {"minimum elongation on record 1", [&](ReadVipsParameters& p) { p.iEorW = -1; p.EloMin = E1; }, 1, 1},
      {"minimum elongation past it",
       [&](ReadVipsParameters& p) { p.iEorW = -1; p.EloMin = std::nextafter(E1, up); }, 0, 0},
      {"maximum elongation on record 1", [&](ReadVipsParameters& p) { p.iEorW = -1; p.EloMax = E1; }, 1, 1},
      {"maximum elongation below it",
       [&](ReadVipsParameters& p) { p.iEorW = -1; p.EloMax = std::nextafter(E1, -up); }, 0, 0},
      {"window end on record 2", [&](ReadVipsParameters& p) { p.XCend = XC2; }, 2, 1},
      {"window end below record 2", [&](ReadVipsParameters& p) { p.XCend = std::nextafter(XC2, -up); }, 1, 1},
      {"window start on record 1", [&](ReadVipsParameters& p) { p.XCbeg = XC1; }, 2, 1},
      {"window start past record 1", [&](ReadVipsParameters& p) { p.XCbeg = std::nextafter(XC1, up); }, 1, 2},
      {"window start on record 2", [&](ReadVipsParameters& p) { p.XCbeg = XC2; }, 1, 2},
      {"window start past record 2", [&](ReadVipsParameters& p) { p.XCbeg = std::nextafter(XC2, up); }, 0, 0},
      {"time limit on the records", [&](ReadVipsParameters& p) { p.MJDlast = mjd; }, 2, 1},
      {"time limit before them", [&](ReadVipsParameters& p) { p.MJDlast = std::nextafter(mjd, 0.0); }, 0, 0},
  };
  for (const Case& c : cases) {
    ReadVipsParameters p = WindowParameters(nagoya, 2002.5f, 2004.5f);
    c.set(p);
    const int n = ReadNagoya(p);
    EXPECT_EQ(n, c.n) << c.what;
    if (n > 0) {
      EXPECT_EQ(set.iRec(1), c.firstRec) << c.what;
    }
  }
}

TEST_F(ReadVipsTest, FullArraysKeepTheFirstAndCountTheRest) {
  ReadVipsParameters p = WindowParameters(nagoya, 2002.5f, 2004.5f);
  p.NLmax = 1;
  EXPECT_EQ(ReadNagoya(p), 1);
  EXPECT_NE(out.find("%ReadVIPSn-I-NLmax, Data arrays full: not all data processed"),
            std::string::npos) << out;
  // What was left out is said, with the file and how many records.
  EXPECT_NE(out.find("%ReadVIPSn-W-NotRead, 1 record in the window from "), std::string::npos) << out;
  EXPECT_NE(out.find("/nagoya.2003 not read:-ReadVIPSn-W-NotRead, the observation arrays hold 1"),
            std::string::npos)
      << out;
  // The set's own capacity bounds a larger NLmax.
  ObservationStorage one(1);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ReadVIPSn8(iReadNagoyan8, iProcessNagoyan8, WindowParameters(nagoya, 2002.5f, 2004.5f),
                       one.Set()), 1);
  out = test::Joined(::testing::internal::GetCapturedStdout());
  EXPECT_NE(out.find("NLmax"), std::string::npos) << out;
}

TEST_F(ReadVipsTest, SavingIsReportedAsUnsupported) {
  ReadVipsParameters p = WindowParameters(nagoya, 2002.5f, 2004.5f);
  p.bSave = true;
  EXPECT_EQ(ReadNagoya(p), 2);
  EXPECT_NE(out.find("%ReadVIPSn-W-bSave"), std::string::npos) << out;
}

TEST_F(ReadVipsTest, BadWildcardsAndWindowsStopTheRun) {
  ScratchDir empty;
  EXPECT_EQ(StopStatus(WindowParameters(FixtureDir() + "/nagoya/nagoya.2003", 2002.5f, 2004.5f)), 2);
  EXPECT_NE(out.find("INVTMPLTE, wildcard template must contain ????"), std::string::npos) << out;
  // "????" only in the directory part does not count.
  EXPECT_EQ(StopStatus(WindowParameters(empty.Path() + "/??" "?" "?" "/nagoya.dat", 2002.5f, 2004.5f)), 2);
  EXPECT_NE(out.find("INVTMPLTE"), std::string::npos) << out;

  EXPECT_EQ(StopStatus(WindowParameters(empty.Path() + "/nagoya.????", 2002.5f, 2004.5f)), 2);
  EXPECT_NE(out.find("FILNOTFOUND, no files matching wildcard found :"), std::string::npos) << out;

  ReadVipsParameters p = WindowParameters(nagoya, 2002.5f, 2004.5f);
  p.XCbeg = 1.5f;  // one rotation earlier is before the table
  EXPECT_EQ(StopStatus(p), 2);
  EXPECT_NE(out.find("InvXCtest1, start value outside range covered by JDCar"), std::string::npos) << out;
}

TEST_F(ReadVipsTest, EachSiteFindsItsOwnFirstYear) {
  // Nagoya data begin in 2003, Ooty data in 2004. The Ooty window starts
  // less than a rotation after 1 January 2004, so its search begins in 2003,
  // where Ooty has no file: only Ooty's own first year finds its data.
  EXPECT_EQ(ReadNagoya(WindowParameters(nagoya, 2002.5f, 2004.5f)), 2);
  ::testing::internal::CaptureStdout();
  const int n = ReadVIPSn8(iReadOotyn8, iProcessOotyn8,
                           WindowParameters(FixtureDir() + "/ooty/ooty.????", 2012.0f, 2013.0f), set);
  out = test::Joined(::testing::internal::GetCapturedStdout());
  ASSERT_EQ(n, 2) << out;
  EXPECT_EQ(set.cFile(1), "ooty.2004  ");  // blank-padded to 11
  EXPECT_EQ(set.iRec(1), 1);
  EXPECT_EQ(set.iRec(2), 4);  // the unusable velocity and the letters skipped
  EXPECT_NE(out.find("ooty.2004, record 3:"), std::string::npos) << out;
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

// A yearly file whose first records are dated in another year: each such
// record is skipped with the reader's warning, naming the file and the
// record, and the file's good records are still read. A record of the
// December before or the January after belongs to the year-end overlap
// and is no bad record (the Nagoya record of January 2005 lies past the
// window and ends the reading).
TEST(ReadVipsFileYear, RecordsOfAnotherYearAreSkippedAndTheRestRead) {
  const std::string ootyGood1 =
      "   4 2 1  12.000  0235+164    2 35 10 16 10  0   2 38  7 15 25 32  89.90  0.100   400  12.5  0.812  1.100";
  const std::string ootyGood2 =
      "   4 2 2  12.000  0235+164    2 35 10 16 10  0   2 38  7 15 25 32  89.90  0.100   500  12.5  0.812  0.900";
  const std::string nagoyaGood1 = "3C48      4 1 2  0.00 0.50   0   60  10  150 2011  450  25 1.20000";
  const std::string nagoyaGood2 = "3C48      4 315  0.00 0.50   0   60  10  150 2014  450  25 1.20000";
  // Ooty: the year field -1 (an impossible date) twice, then 99 (2099) five
  // times, then a record of 31 December 2003. Nagoya: 49 (2049) five times
  // and 1 January 2005.
  auto with_year = [](std::string line, std::size_t at, const char* yy) { return line.replace(at, 2, yy); };
  const std::string ootyDec = with_year(ootyGood1, 2, " 3").replace(4, 4, "1231");
  const std::string nagoyaJan = with_year(nagoyaGood1, 9, " 5");
  const struct {
    const char* site;
    const char* reader;
    IpsReadFn iRead;
    IpsProcessFn iProcess;
    std::vector<std::string> lines;
    std::vector<int> skipped;  // record numbers reported as outside the year
    int n;                     // observations stored
  } cases[] = {
      {"ooty", "iReadOotyn8", iReadOotyn8, iProcessOotyn8,
       {with_year(ootyGood1, 2, "-1"), with_year(ootyGood1, 2, "-1"), with_year(ootyGood1, 2, "99"),
        with_year(ootyGood1, 2, "99"), with_year(ootyGood1, 2, "99"), with_year(ootyGood1, 2, "99"),
        with_year(ootyGood1, 2, "99"), ootyDec, ootyGood1, ootyGood2},
       {3, 4, 5, 6, 7},
       3},
      {"nagoya", "iReadNagoyan8", iReadNagoyan8, iProcessNagoyan8,
       {with_year(nagoyaGood1, 9, "49"), with_year(nagoyaGood1, 9, "49"), with_year(nagoyaGood1, 9, "49"),
        with_year(nagoyaGood1, 9, "49"), with_year(nagoyaGood1, 9, "49"), nagoyaGood1, nagoyaGood2, nagoyaJan},
       {1, 2, 3, 4, 5},
       2},
  };
  for (const auto& c : cases) {
    ResetReadVIPS();
    test::ScratchDir dir;
    dir.Write(std::string(c.site) + ".2004", c.lines);
    ObservationStorage storage(50);
    const ObservationSet set = storage.Set();
    ::testing::internal::CaptureStdout();
    const int n = ReadVIPSn8(c.iRead, c.iProcess,
                             test::WindowParameters(dir.Path() + "/" + c.site + ".????", 2005.0f, 2020.0f), set);
    const std::string out = test::Joined(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(n, c.n) << c.site << "\n" << out;
    for (int rec : c.skipped)
      EXPECT_NE(out.find(std::string(c.site) + ".2004, record " + std::to_string(rec) + ":-" + c.reader +
                         "-W-Skip, dated "),
                std::string::npos)
          << c.site << " record " << rec << "\n" << out;
    // The -1 records are impossible dates, and the year-end overlap holds good records.
    std::size_t reported = 0;
    for (std::size_t at = out.find("outside the year 2004 of its file"); at != std::string::npos;
         at = out.find("outside the year 2004 of its file", at + 1))
      ++reported;
    EXPECT_EQ(reported, c.skipped.size()) << c.site << "\n" << out;
  }
  ResetReadVIPS();
}

}  // namespace
}  // namespace scintomo

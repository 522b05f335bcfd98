// Flagged copies of the input files, line-of-sight cell lists and the
// observed/modelled comparison tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numerics/array_view.hpp"
#include "output/good_source.hpp"
#include "output/los_map.hpp"
#include "output/m_s_comp.hpp"
#include "output_test_util.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {
namespace {

// Nagoya records (66 columns: velocity in 50-54, g-level in 59-66).
const std::string kNagoyaA = "0010+000 080514  3.50 0.20  12  180  25  300  400  450  10 0.81234";
const std::string kNagoyaB = "0138+000 080514  4.25 0.30  14  190  30  310  410  520  12 1.20500";
// An Ooty record (105 columns: velocity in 81-85, g-level in 99-105).
const std::string kOoty =
    "  080514   4.250  3C48        1  2  3  4  5  6   1  2  3  4  5  6  12.50  0.300   410  20.0  1.234  0.800";

// Eight 1-based slots with blank file names and records. Every observation starts kept (flag 1).
// Set pads or cuts through StoreText to the fixed lengths the writers use.
struct Inputs {
  Grid<std::string, 1> files{{8}, std::string(11, ' ')};
  Grid<std::string, 1> records{{8}, std::string(115, ' ')};
  Grid<std::int32_t, 1> goodV{{8}, 1};
  Grid<std::int32_t, 1> goodG{{8}, 1};
  void Set(int i, const std::string& file, const std::string& record) {
    StoreText(files(i), file, kObsFileLen);
    StoreText(records(i), record, kObsRecordLen);
  }
};

TEST(GoodSources, InputWhoseObservationsAreAllKeptIsCopiedByteForByte) {
  test::ScratchCwd dir;
  Inputs in;
  in.Set(1, "nagoya.2008", kNagoyaA);
  in.Set(2, "nagoya.2008", kNagoyaB);
  testing::internal::CaptureStdout();
  WriteGoodSourceV(1, in.files, in.records, in.goodV, 2, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Into write good sources V"), std::string::npos);
  EXPECT_EQ(test::ReadFile("nvgoya.2008"), kNagoyaA + "\n" + kNagoyaB + "\n");
}

// Records are grouped into one copy per input file. The rejected g-level of record 2 has its
// columns 59–66 (offset 58, 8 characters) overwritten with 0.00000.
TEST(GoodSources, TwoInputFilesGiveTwoCopiesWithTheRejectedFlagged) {
  test::ScratchCwd dir;
  Inputs in;
  in.Set(1, "nagoya.2008", kNagoyaA);
  in.Set(2, "nagoya.2008", kNagoyaB);
  in.Set(3, "nagoya.2009", kNagoyaB);
  in.goodG(2) = 0;
  testing::internal::CaptureStdout();
  WriteGoodSourceG(1, in.files, in.records, in.goodG, 3, 0);
  testing::internal::GetCapturedStdout();
  std::string flagged = kNagoyaB;
  flagged.replace(58, 8, " 0.00000");
  EXPECT_EQ(test::ReadFile("nggoya.2008"), kNagoyaA + "\n" + flagged + "\n");
  EXPECT_EQ(test::ReadFile("nggoya.2009"), kNagoyaB + "\n");
}

// Each case rejects its single record. The expected text is the record with the flag written at
// its 1-based column. Kind 'e' flags both velocity and g-level.
TEST(GoodSources, FlagColumnsOfEachSiteKind) {
  struct Case {
    int iSite;
    char kind;  // 'v', 'g' or 'e'
    std::string record;
    std::size_t column;  // 1-based first flagged column
    std::string flag;
    std::size_t column2 = 0;
    std::string flag2;
  } cases[] = {
      {1, 'v', kNagoyaA, 50, " -999", 0, ""},
      {1, 'g', kNagoyaA, 59, " 0.00000", 0, ""},
      {1, 'e', kNagoyaA, 50, " -999", 59, " 0.00000"},
      {2, 'v', kOoty, 81, "-9999", 0, ""},
      {2, 'g', kOoty, 99, "-99.999", 0, ""},
      {0, 'v', kOoty + "      12", 23, "   -999.0", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iSite) + c.kind);
    // A fresh directory for each case, so each case writes its xvxxxx/xgxxxx/xexxxx copy into a
    // directory of its own.
    test::ScratchCwd dir;
    Inputs in;
    in.Set(1, "xxxxxx.2008", c.record);
    in.goodV(1) = 0;
    in.goodG(1) = 0;
    testing::internal::CaptureStdout();
    if (c.kind == 'v') WriteGoodSourceV(c.iSite, in.files, in.records, in.goodV, 1, 0);
    if (c.kind == 'g') WriteGoodSourceG(c.iSite, in.files, in.records, in.goodG, 1, 0);
    // The GV writer takes both flag arrays and applies each one to its own columns.
    if (c.kind == 'e') WriteGoodSourceGV(c.iSite, in.files, in.records, in.goodV, in.goodG, 1, 0);
    testing::internal::GetCapturedStdout();
    std::string expected = c.record;
    expected.replace(c.column - 1, c.flag.size(), c.flag);
    if (c.column2 > 0) expected.replace(c.column2 - 1, c.flag2.size(), c.flag2);
    // The copy name carries the kind as its second letter.
    EXPECT_EQ(test::ReadFile(std::string("x") + c.kind + "xxxx.2008"), expected + "\n");
  }
}

// Called with one IPS record followed by two in-situ records. The record with no file name reaches
// no copy. The rejected in-situ record that names a file is written into that file's copy, with
// -0.99999 as its g-level flag instead of 0.00000.
TEST(GoodSources, InsituPointsAfterTheIPSRecords) {
  test::ScratchCwd dir;
  Inputs in;
  in.Set(1, "nagoya.2008", kNagoyaA);
  in.Set(2, "", "A 8 514 3 08 514 3.00                            450     5.00000");  // no input file
  in.Set(3, "nagoya.2008", kNagoyaB);  // an in-situ record kept with a file name
  in.goodG(2) = 0;
  in.goodG(3) = 0;
  testing::internal::CaptureStdout();
  WriteGoodSourceGV(1, in.files, in.records, in.goodV, in.goodG, 1, 2);
  testing::internal::GetCapturedStdout();
  std::string flagged = kNagoyaB;
  flagged.replace(58, 8, "-0.99999");
  EXPECT_EQ(test::ReadFile("negoya.2008"), kNagoyaA + "\n" + flagged + "\n");
}

// Three lines of sight (points 1..40 plus closest approach) and two in-situ points.
struct Lines {
  // The line-of-sight store has kNLOSPts points for each of 3 lines. The in-situ store has one
  // point for each of 2 entries.
  LosStorage losStore{kNLOSPts, 3};
  LosStorage insituStore{1, 2};
  LosPoints los = losStore.Points(3);
  LosPoints insitu = insituStore.Points(2);
  Lines() {
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= kNLOSPts; ++k) {
        los.ITIM(k, i) = k <= 20 ? 2 : 1;  // the far half of the line in the earlier map
        // Point k sits at 10 + 0.125k degrees: point 1 at 10.125, point 40 at 15.0, and the last
        // point at 10 + 0.125·kNLOSPts.
        los.XLON(k, i) = 10.0f + 0.125f * static_cast<float>(k);
        los.XLAT(k, i) = -5.0f;
        los.XLPROJ(k, i) = -5.5f;
        los.XCTPR(k, i) = 100.25;
      }
    for (int m = 1; m <= 2; ++m) {
      insitu.ITIM(1, m) = 3;
      insitu.XLON(1, m) = 10.5f;
      insitu.XLAT(1, m) = 1.25f;
      insitu.XLPROJ(1, m) = 1.5f;
      insitu.XCTPR(1, m) = 101.5;
    }
  }
};

TEST(LineOfSightCells, KeptPointsByTimeIndexThenInsituPointsWithPointNumberOne) {
  test::ScratchCwd dir;
  Lines l;
  Grid<std::int32_t, 1> good({5}, 1);
  good(2) = 0;  // a rejected line of sight
  good(5) = 0;  // a rejected in-situ point
  testing::internal::CaptureStdout();
  WriteLOSMapVG_in(1, kNLOSPts, 3, 2, 3, good, 2000, l.los, l.insitu);
  testing::internal::GetCapturedStdout();
  const auto lines = test::ReadLines("g_los.txt");
  ASSERT_EQ(lines.size(), 2u * 40u + 1u);
  EXPECT_EQ(lines[0], "         1        21         1   2012.6250000     -5.0000000");
  EXPECT_EQ(lines[19], "         1        40         1   2015.0000000     -5.0000000");
  EXPECT_EQ(lines[20], "         1         1         2   2010.1250000     -5.0000000");
  EXPECT_EQ(lines[40].substr(0, 20), "         3        21");
  // The in-situ point is numbered by its place in good (4), written as point 1 with its own time
  // index 3.
  EXPECT_EQ(lines[80], "         4         1         3   2010.5000000      1.2500000");
}

// Entries 1 and 3 share a source, as do 2 and 5, and entry 4 is in-situ. The rows come out grouped
// by source in order of first appearance (1, 3, 2, 5), with the in-situ entry last.
TEST(ComparisonTable, SourceObservedAtInterleavedTimesIsOneBlock) {
  test::ScratchCwd dir;
  Lines l;
  Grid<std::string, 1> source({5});
  const char* names[] = {"3C48", "CTA21", "3C48", "A 8 514 3", "CTA21"};
  for (int i = 1; i <= 5; ++i) StoreText(source(i), names[i - 1], kObsSourceLen);
  Grid<double, 1> doy({5}, 135.5);
  Grid<float, 1> xc({5}, 10.25f), obs({5}, 450.0f), model({5}, 430.0f), fix({5}, 1.05f), sigma({5}, 0.5f);
  Grid<std::int32_t, 1> good({5}, 1);
  good(3) = 0;
  l.los.XLON(kNLOSPts, 3) = 9.75f;
  const ComparisonColumns c{source, doy, xc, obs, model, fix, sigma, good};
  std::vector<float> XCint{70.2f, 70.3f, 70.4f};
  testing::internal::CaptureStdout();
  // Per the SeriesNames test, the template vts1941_00.txt with offset 2000, first XCint 70.2 and
  // iteration 9 gives the table vts2071_09.txt.
  WriteM_SComp8(1, 2000, XCint, 9, "vts1941_00.txt", 3, 3, 2, 0.35f, 1.002f, c, l.los, l.insitu);
  testing::internal::GetCapturedStdout();
  const auto lines = test::ReadLines("vts2071_09.txt");
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], " Velocity (Observed and Modeled) Time Series");
  EXPECT_EQ(lines[1], " Iteration =     9 # of L.O.S. =     5");
  EXPECT_EQ(lines[2], " PWV =   0.350 VRATIO =   1.002");
  // The beginning and ending times are the first and last XCint plus the offset 2000.
  EXPECT_EQ(lines[3], " Beginning Time =  2070.200 Ending Time =  2070.400");
  std::vector<int> order;
  for (std::size_t k = 5; k < lines.size(); ++k) order.push_back(std::stoi(lines[k].substr(0, 5)));
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 5, 4}));
  EXPECT_EQ(lines[5],
            "    1  3C48         135.500 2010.250  450.000  430.000 2015.125   -5.500  100.250  1.050  0.500   1");
  EXPECT_EQ(lines[6].substr(36, 9), "-9999.999");
  EXPECT_EQ(lines[6].substr(54, 9), " 2009.750");
  EXPECT_EQ(lines[6].substr(lines[6].size() - 4), "   0");
  // The rejected observation is also overwritten in the caller's array, not only in the table.
  EXPECT_EQ(obs(3), -9999.999f);
  // The in-situ row takes its longitude, XLPROJ and XCTPR from the in-situ point.
  EXPECT_EQ(lines[9].substr(54, 27), " 2010.500    1.500  101.500");  // in-situ point
}

}  // namespace
}  // namespace scintomo

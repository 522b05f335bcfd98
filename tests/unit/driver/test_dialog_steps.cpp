/*
 * Drives the interactive dialog steps with scripted answers through RunStep, which feeds the text
 * as input, captures what is printed and returns the status of any RunEnd. Each test then checks
 * the RunParameters fields the step set and the prompts it printed. An empty answer line takes the
 * offered default, so runs of newlines accept every remaining default; Count checks how often a
 * prompt was asked.
 */
#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "driver/dialog.hpp"

namespace scintomo {
namespace {

using testing_dialog::Count;
using testing_dialog::RunStep;

TEST(DialogRunMode, DistanceInSolarRadiiAndFloor) {
  struct Case {
    const char* answer;
    float rrs;
  } cases[] = {{"-15\n", 0.06978609f}, {"0\n", 0.004652406f}, {"\n", 0.06978609f}, {"0.1\n", 0.1f}};
  for (const auto& c : cases) {
    RunParameters p;
    // The first two answers are left at their defaults; the third is the distance under test.
    RunStep(std::string("\n\n") + c.answer, [&] { AskRunMode(p); });
    EXPECT_FLOAT_EQ(p.RRS, c.rrs) << c.answer;
    // The velocity and g-level distances follow the one distance given.
    EXPECT_EQ(p.RRV, p.RRS);
    EXPECT_EQ(p.RRG, p.RRS);
    EXPECT_EQ(p.NITERT, 18);
    EXPECT_FALSE(p.bForecast);
  }
}

TEST(DialogRunMode, ForecastHalvesMinimumCounts) {
  RunParameters p;
  // Answering yes to forecast brings in the time-offset question, whose answer lands in IOFFUT
  // before the iteration count.
  const auto r = RunStep("yes\n5\n12\n\n", [&] { AskRunMode(p); });
  EXPECT_TRUE(p.bForecast);
  EXPECT_EQ(p.IOFFUT, 5);
  EXPECT_EQ(p.NITERT, 12);
  EXPECT_EQ(p.NLVMIN, 100);
  EXPECT_EQ(p.NLGMIN, 100);
  EXPECT_NE(r.output.find("Offset between local computer time and UT (hours)?"), std::string::npos);
}

TEST(DialogSources, VekoEndsTheRunWithItsLine) {
  RunParameters p;
  const auto r = RunStep("\nVEKO\n", [&] { AskDataSources(p); });
  // Choosing VEKO prints its refusal and ends the run with status 0, so no further answers are
  // read.
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("Sorry: The VEKO Velocity reconstructions are not yet supported. Try another.\n"),
            std::string::npos);
}

TEST(DialogSources, NagoyaWithInsituAndNagoyaGLevel) {
  RunParameters p;
  // both; Nagoya; in-situ V yes, ACE_L0, 100, 1500; G Nagoya; in-situ D yes
  // (default the velocity source), fit yes, DMIN, DMAX, mean fit yes.
  const auto r = RunStep("\n\n\n\n\n\n\n\n\n\n\n\n\n", [&] { AskDataSources(p); });
  EXPECT_EQ(r.status, -1);
  EXPECT_TRUE(p.bVcon && p.bGcon);
  EXPECT_TRUE(p.bVNagoya && p.bGNagoya);
  EXPECT_TRUE(p.bVACE && p.bDACE && p.bDinsitu && p.bGmeanFit);
  EXPECT_EQ(p.NLOSWV, 1);
  EXPECT_EQ(p.NLOSWG, 1);
  EXPECT_NE(r.output.find("Fit in-situ density data to ACE level 0 data? (YES/NO)"), std::string::npos);
  EXPECT_NE(r.output.find("Fit mean g=level to ACE_L0? (YES/NO)"), std::string::npos);
}

TEST(DialogSources, DensitySourceDefaultsToAceL0WithoutInsituVelocity) {
  RunParameters p;
  // both; Nagoya; no in-situ V; G Nagoya; in-situ D yes, source default, fit no, mean fit no
  const auto r = RunStep("\n\nno\n\n\n\nno\nno\n", [&] { AskDataSources(p); });
  EXPECT_NE(r.output.find("Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS"), std::string::npos);
  EXPECT_NE(r.output.find("<  ACE_L0 >"), std::string::npos) << r.output;
  EXPECT_TRUE(p.bDACE);
  EXPECT_FALSE(p.bDinsitu);
  EXPECT_FALSE(p.bGmeanFit);
  // Declining the fit skips the minimum-density question altogether.
  EXPECT_EQ(Count(r.output, "Minimum density for fit in-situ density values"), 0);
}

TEST(DialogSources, OotyVelocityMakesOotyTheGLevelDefaultAndCambridgeSetsItsSpan) {
  RunParameters p;
  // An Ooty velocity source makes Ooty the g-level default as well, so the empty answer picks it.
  RunStep("\nOoty\nno\n\nno\n", [&] { AskDataSources(p); });
  EXPECT_TRUE(p.bVOoty && p.bGOoty);
  RunParameters q;
  // Choosing g-level only leaves bVcon off. Cambridge sets two LOS weights, the $CAM name and its
  // fixed MJD span.
  const auto r = RunStep("g\nno\nCambridge\nno\nEdited\n", [&] { AskDataSources(q); });
  EXPECT_FALSE(q.bVcon);
  EXPECT_TRUE(q.bGCambridge);
  EXPECT_EQ(q.NLOSWG, 2);
  EXPECT_EQ(q.CCAM, "$CAM");
  EXPECT_EQ(q.MJDFRST, 48180);
  EXPECT_EQ(q.MJDLAST, 49622);
  EXPECT_EQ(q.iEditedCambridge, 1);
  EXPECT_NE(r.output.find("Edited data, Unedited data"), std::string::npos);
  EXPECT_NE(r.output.find("Do you want to make a velocity map using mv^2 = con? (YES/NO)"), std::string::npos);
}

TEST(DialogBinning, SixtyTimeValuesBecome53AndAreAskedAgain) {
  RunParameters p;
  p.bVcon = true;
  p.bVNagoya = true;
  // 60 time values is refused, 53 is taken instead and the question is asked a second time;
  // NMIDHRV keeps its offered default of −9.
  const auto r = RunStep("\n\n\n60\n\n", [&] { AskTimeBinning(p); });
  EXPECT_EQ(p.NTV, 53);
  EXPECT_EQ(p.NMIDHRV, -9);
  EXPECT_EQ(Count(r.output, "Number of velocity time values?"), 2);
  EXPECT_NE(r.output.find("< -9"), std::string::npos);
}

TEST(DialogSelection, LimitIterationDefaultFollowsNitert) {
  // The default iteration limit depends on NITERT: 9 when it is 18, −1 when it is 8.
  for (const auto& [nitert, expected] : {std::pair{18, 9}, std::pair{8, -1}}) {
    RunParameters p;
    p.NITERT = nitert;
    p.RRS = p.RRV = p.RRG = 0.06978609f;
    RunStep(std::string(20, '\n'), [&] { AskVelocitySelection(p); });
    EXPECT_EQ(p.LIMITOV, expected);
    RunStep(std::string(20, '\n'), [&] { AskGLevelSelection(p); });
    EXPECT_EQ(p.LIMITOG, expected);
  }
}

TEST(DialogSelection, WestDataIsStoredAsMinusOneAndElongationsAreRanged) {
  RunParameters p;
  p.RRS = p.RRV = 0.06978609f;
  // points, limit, West, min elongation 200 (out of range) then 20, max 10 (below min) then default
  const auto r = RunStep("\n\nWest\n200\n20\n10\n\n" + std::string(12, '\n'), [&] { AskVelocitySelection(p); });
  EXPECT_EQ(p.IEORWV, -1);
  EXPECT_FLOAT_EQ(p.XELOWV, 20.0f);
  EXPECT_FLOAT_EQ(p.XEHIGHV, 20.0f);  // clamped into [20, 180]
  EXPECT_NE(r.output.find("Please, select from range [20.0,180.0]"), std::string::npos) << r.output;
}

TEST(DialogSelection, CambridgeElongationDefaults) {
  RunParameters p;
  p.bGCambridge = true;
  // With Cambridge g-level data the elongation defaults become 30 and 80 degrees.
  RunStep(std::string(20, '\n'), [&] { AskGLevelSelection(p); });
  EXPECT_FLOAT_EQ(p.XELOWG, 30.0f);
  EXPECT_FLOAT_EQ(p.XEHIGHG, 80.0f);
}

TEST(DialogFilters, VelocityDefaultsFollowGLevelAnswers) {
  RunParameters p;
  p.bGcon = true;
  p.bGCambridge = true;
  // time holes, spatial 20, V spatial default, temporal 0.5, V temporal default,
  // power default, density, power V default, falloff 0.3, V falloff default, speed, RRX
  RunStep("\n\n20\n\n0.5\n\n\n\n\n0.3\n\n\n\n", [&] { AskFilters(p); });
  EXPECT_FLOAT_EQ(p.CONRV, 20.0f);
  EXPECT_FLOAT_EQ(p.CONVT, 0.5f);
  EXPECT_FLOAT_EQ(p.PWG, 0.15f);
  EXPECT_FLOAT_EQ(p.PWV, 0.15f);
  EXPECT_FLOAT_EQ(p.PWRV, 0.3f);
}

TEST(DialogOutputs, BodyQuestionsFollowTheYear) {
  struct Case {
    int year;
    bool ulysses, stereo;
  } cases[] = {{2008, true, true}, {2010, false, true}, {2005, true, false}};
  for (const auto& c : cases) {
    RunParameters p;
    p.RRS = 0.06978609f;
    p.IYRCNTR = c.year;
    // Sixty empty answers cover every question, however many the year brings in.
    const auto r = RunStep(std::string(60, '\n'), [&] { AskOutputs(p); });
    // Each spacecraft that applies adds two parameter prompts; Ulysses is asked in 2005 and 2008,
    // and STEREO and MESSENGER in 2008 and 2010.
    EXPECT_EQ(Count(r.output, "Ulysses parameter"), c.ulysses ? 2 : 0) << c.year;
    EXPECT_EQ(Count(r.output, "STEREO A parameter"), c.stereo ? 2 : 0) << c.year;
    EXPECT_EQ(Count(r.output, "MESSENGER parameter"), c.stereo ? 2 : 0) << c.year;
    EXPECT_EQ(p.BODYFILE[kUlysses], c.ulysses);
    EXPECT_TRUE(p.BODYFILLED[kEarth]);
    EXPECT_FALSE(p.BODYFILE[kJupiter]);
    EXPECT_EQ(p.IHRLOW, 1);
    EXPECT_EQ(p.IHRHIGH, 30);  // round((3.0 - 0.0698) / 0.1) + 1
    EXPECT_FALSE(p.BDDENER);   // "$no" defaults
    EXPECT_FALSE(p.BVVERER);
  }
}

TEST(DialogOutputs, VelocityErrorLimitOverridesDensityLimits) {
  RunParameters p;
  p.RRS = 0.06978609f;
  p.IYRCNTR = 2010;
  // MS, LOS, one shift, sources, errors, holes no, filled no, HR yes, low 0.5, high 10,
  // density error yes, limit, V by density yes, velocity error yes, limit, D by velocity yes
  const auto r =
      RunStep("\n\n\n\n\n\n\n\n0.5\n10\ny\n2\ny\ny\n3\ny\n" + std::string(40, '\n'), [&] { AskOutputs(p); });
  EXPECT_EQ(p.IHRLOW, 5);   // round(0.430 / 0.1) + 1
  EXPECT_EQ(p.IHRHIGH, 31); // at most the top level
  EXPECT_FALSE(p.BDDENER);
  EXPECT_FALSE(p.BVDENER);
  EXPECT_TRUE(p.BVVERER);
  EXPECT_TRUE(p.BDVERER);
  EXPECT_FLOAT_EQ(p.ERDLOS, 2.0f);
  EXPECT_FLOAT_EQ(p.ERVLOS, 3.0f);
}

}  // namespace
}  // namespace scintomo

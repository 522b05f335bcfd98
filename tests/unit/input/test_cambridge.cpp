// Cambridge g-maps: header checks, hexadecimal counts and calibration, cell
// geometry, the backward day walk and its start-day adjustment.
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "prompts/ask.hpp"
#include "report/run_end.hpp"
#include "input/cambridge.hpp"
#include "observations/observation_set.hpp"
#include "insitu_test_util.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

using input_test::DataPath;
using input_test::EarthXC;
using input_test::RunJDCar;

struct DayRead {
  std::int32_t iStatus = -1;
  float XCmin = 0, XCmax = 0;
  std::string message, out;
  std::unique_ptr<GipsyCells> cells = std::make_unique<GipsyCells>();
};

DayRead ReadDay(const std::string& dir, int iType, int iMJD, float RR = 0.0f, float V = 400.0f,
                float gPower = 0.0f) {
  DayRead d;
  RunJDCar();  // built before any capture: it reports its first and last entries
  testing::internal::CaptureStdout();
  ReadG(DataPath("cambridge/" + dir + "/"), iType, 2000, iMJD, RunJDCar().data(), RR, V, gPower,
        d.iStatus, d.XCmin, d.XCmax, *d.cells, d.message);
  d.out = testing::internal::GetCapturedStdout();
  return d;
}

std::size_t Cell(int p, int j) { return static_cast<std::size_t>(GipsyCells::Index(p, j)); }

TEST(CambridgeHeader, ContradictionsEndTheRun) {
  struct Case {
    int mjd;
    const char* text;
  } cases[] = {
      {48400, "%ReadGHD-E-ERRDECL, "},             // NDEC 13
      {48401, " : unexpected declination found"},  // 35.5 instead of 35.4
      {48402, "%ReadGHD-E-ERRJD, "},               // UTSTART one day after the file's MJD
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mjd);
    RunJDCar();  // built before any capture: it reports its first and last entries
    testing::internal::CaptureStdout();
    std::int32_t iStatus = 0;
    float lo = 0, hi = 0;
    std::string message;
    auto cells = std::make_unique<GipsyCells>();
    EXPECT_THROW(ReadG(DataPath("cambridge/badheader/"), 0, 2000, c.mjd, RunJDCar().data(), 0.0f,
                       400.0f, 0.0f, iStatus, lo, hi, *cells, message),
                 RunEnd);
    const std::string out = testing::internal::GetCapturedStdout();
    std::string joined = out;  // the 80-column records of a long line joined again
    std::erase(joined, '\n');
    EXPECT_NE(joined.find(c.text), std::string::npos) << out;
  }
}

TEST(CambridgeMap, UneditedCountsCalibrationAndGeometry) {
  const DayRead d = ReadDay("unedited", 0, 48400);
  ASSERT_EQ(d.iStatus, 1) << d.out;
  const GipsyCells& c = *d.cells;
  // Line 1 begins 00 1A FF: counts 0 (unused), 26 and 255; P3 = 2.5, P4 = 40.
  EXPECT_TRUE(IsBad(c.XC[Cell(1, 1)]));
  EXPECT_TRUE(IsBad(c.G[Cell(1, 1)]));
  EXPECT_FLOAT_EQ(c.G[Cell(1, 2)], std::pow(2.5f, 26.0f / 40.0f - 1.0f));
  EXPECT_FLOAT_EQ(c.G[Cell(1, 3)], std::pow(2.5f, 255.0f / 40.0f - 1.0f));
  EXPECT_TRUE(IsBad(c.G[Cell(1, 4)]));
  // 1991-05-24 is day 144; index 1 at 00:10 UT, index 72 at 23:50 UT.
  EXPECT_EQ(c.iYr[Cell(1, 2)], 1991);
  EXPECT_NEAR(c.Doy[Cell(1, 2)], 144.0 + 0.5 / 72.0, 1e-5);
  EXPECT_NEAR(c.Doy[Cell(72, 13)], 144.0 + 71.5 / 72.0, 1e-5);  // line 72: strip (72 / 6) % 14 + 1
  // Elongation from the line-of-sight direction relative to the Sun.
  for (int j : {2, 3}) {
    const std::size_t k = Cell(1, j);
    const double deg = 3.14159265358979 / 180.0;
    const double elo = std::acos(std::cos(c.XDL[k] * deg) * std::cos(c.XLL[k] * deg)) / deg;
    EXPECT_NEAR(std::fabs(c.Elo[k]), elo, 0.05);
    EXPECT_LE(std::fabs(c.dRA[k]), 180.0f);
    EXPECT_EQ(c.XCE[k], EarthXC(1991, 144.0 + 0.5 / 72.0));
  }
  EXPECT_NE(d.message.find("g48400. 24-MAY-1991 14 pnts"), std::string::npos) << d.message;
}

TEST(CambridgeMap, TracebackAndRadialPower) {
  const DayRead v0 = ReadDay("unedited", 0, 48400, 0.1f, 0.0f, 0.0f);
  const DayRead v400 = ReadDay("unedited", 0, 48400, 0.1f, 400.0f, 1.0f);
  const DayRead v800 = ReadDay("unedited", 0, 48400, 0.1f, 800.0f, 2.0f);
  const std::size_t k = Cell(1, 3);
  // V = 0 keeps XC at P; the travel term scales with 1/V.
  const float d400 = v400.cells->XC[k] - v0.cells->XC[k];
  const float d800 = v800.cells->XC[k] - v0.cells->XC[k];
  EXPECT_LT(d400, 0.0f);
  EXPECT_NEAR(d400, 2.0f * d800, 1e-4f);
  // g / r^1 and g / r^2: g0 g2 = g1^2.
  const float g0 = v0.cells->G[k], g1 = v400.cells->G[k], g2 = v800.cells->G[k];
  EXPECT_NEAR(g0 * g2 / (g1 * g1), 1.0f, 1e-5f);
  EXPECT_NE(g0, g1);
}

TEST(CambridgeMap, EditedEmptyAndMissingFiles) {
  const DayRead e = ReadDay("edited", 1, 48400);
  ASSERT_EQ(e.iStatus, 1) << e.out;
  EXPECT_TRUE(IsBad(e.cells->G[Cell(1, 1)])) << "negative value unused";
  EXPECT_TRUE(IsBad(e.cells->G[Cell(1, 2)])) << "zero unused";
  EXPECT_FLOAT_EQ(e.cells->G[Cell(1, 3)], 1.25f);
  EXPECT_NE(e.out.find("%ReadG-W-Skipped, 1 unreadable map lines"), std::string::npos) << e.out;

  const DayRead empty = ReadDay("unedited", 0, 48398);
  EXPECT_EQ(empty.iStatus, 3);
  EXPECT_NE(empty.out.find("-W-ERRHEADER,"), std::string::npos) << empty.out;
  EXPECT_NE(empty.out.find("is an empty file"), std::string::npos) << empty.out;

  EXPECT_EQ(ReadDay("unedited", 0, 48000).iStatus, 0);
}

struct GipsRun {
  int n = 0;
  std::string out;
};

// Answers typed at a terminal unless `terminal` is false (an answer file).
GipsRun ReadGips(const std::string& dir, GipsyWindow w, const ObservationSet& obs,
                 const std::string& answers = std::string(20, '\n'), bool terminal = true) {
  setenv("SCINTOMO_TEST_CAM", DataPath("cambridge/" + dir).c_str(), 1);
  std::istringstream in(answers);
  std::ostringstream prompts;
  AskSetStreams(in, prompts, terminal);
  GipsRun r;
  RunJDCar();  // built before any capture: it reports its first and last entries
  testing::internal::CaptureStdout();
  try {
    ReadGIPS8("$SCINTOMO_TEST_CAM", 2000, RunJDCar().data(), 0, false, false, w, obs.capacity(),
              r.n, obs);
  } catch (const RunEnd&) {
    r.n = -1;
  }
  r.out = testing::internal::GetCapturedStdout() + prompts.str();
  AskResetStreams();
  return r;
}

GipsyWindow WideWindow() {
  GipsyWindow w;
  w.XCbeg = EarthXC(1991, 120.0);
  w.XCend = EarthXC(1991, 150.0);
  w.MJDlast = 48400.5;
  w.MJDfirst = 48390;
  w.MJDend = 48410;
  w.RR = 0.0f;
  w.V = 400.0f;
  w.EloMax = 180.0f;
  w.dRAmax = 180.0f;
  return w;
}

TEST(CambridgeDays, BackwardWalkStoresCellsWithTheirMapIndices) {
  ObservationStorage store(100);
  const ObservationSet obs = store.Set();
  const GipsRun r = ReadGips("unedited", WideWindow(), obs);
  // Two maps of 14 cells each; the empty 48398 gives none; the rest missing.
  ASSERT_EQ(r.n, 28) << r.out;
  EXPECT_EQ(obs.IMJD(1), 48400);
  EXPECT_EQ(obs.IXP(1), 72) << "last time index first";
  EXPECT_EQ(obs.IYP(1), (72 / 6) % 14 + 1);
  EXPECT_EQ(obs.IXP(14), 1);
  EXPECT_EQ(obs.IYP(14), 3);
  EXPECT_EQ(obs.IMJD(15), 48399);
  EXPECT_EQ(obs.V(15), 0.0f);
  EXPECT_NE(r.out.find("%ReadGIPS-I-nobs, 28 source observations"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("%ReadGIPS-W-RDERR, error reading MJD 48397"), std::string::npos) << r.out;
}

TEST(CambridgeDays, StartDayAdjustedToTheWindowEnd) {
  ObservationStorage store(100);
  const ObservationSet obs = store.Set();
  const DayRead d400 = ReadDay("unedited", 0, 48400), d399 = ReadDay("unedited", 0, 48399);
  // Start at 48399 with a window reaching past 48400: moved up.
  GipsyWindow w = WideWindow();
  w.MJDlast = 48399.0;
  GipsRun r = ReadGips("unedited", w, obs);
  EXPECT_NE(r.out.find("; MJD upward adjusted: 48399 --> 48400"), std::string::npos) << r.out;
  // Start at 48400 with a window ending before its first cell: moved down.
  w.MJDlast = 48400.0;
  w.XCend = 0.5f * (d399.XCmin + d400.XCmin);
  ASSERT_LT(d399.XCmin, w.XCend);
  r = ReadGips("unedited", w, obs);
  EXPECT_NE(r.out.find("; MJD downward adjusted: 48400 --> 48399"), std::string::npos) << r.out;
  EXPECT_GT(r.n, 0);
  for (int i = 1; i <= r.n; ++i) EXPECT_LE(obs.XC(i), w.XCend);
}

TEST(CambridgeDays, MissingDayAsksAndCanSkipOrCancel) {
  ObservationStorage store(100);
  const ObservationSet obs = store.Set();
  GipsyWindow w = WideWindow();
  w.MJDfirst = 48398;
  // gap: 48400 and 48398 present, 48399 missing. Skip it: both maps read.
  GipsRun r = ReadGips("gap", w, obs, "\n");
  EXPECT_NE(r.out.find("error reading MJD 48399"), std::string::npos) << r.out;
  EXPECT_EQ(r.n, 28) << r.out;
  EXPECT_EQ(obs.IMJD(28), 48398);
  // Cancel: nothing kept.
  r = ReadGips("gap", w, obs, "Cancel\n");
  EXPECT_EQ(r.n, 0) << r.out;
  // Return with what was read.
  r = ReadGips("gap", w, obs, "Plot map\n");
  EXPECT_EQ(r.n, 14) << r.out;
  // Answers from a file: the missing day is skipped with a warning naming
  // it, and no answer meant for a later question is taken.
  r = ReadGips("gap", w, obs, "Cancel\n", false);
  EXPECT_EQ(r.n, 28) << r.out;
  EXPECT_NE(r.out.find("%ReadGIPS-W-Skip, MJD 48399 skipped: its map cannot be read"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Cancel, Skip"), std::string::npos) << r.out;
}

TEST(CambridgeDays, StopsAtCapacity) {
  ObservationStorage store(5);
  const ObservationSet obs = store.Set();
  const GipsRun r = ReadGips("unedited", WideWindow(), obs);
  EXPECT_EQ(r.n, 5);
  EXPECT_NE(r.out.find("%ReadGIPS-I-NLmax, Data arrays full"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

TEST(CambridgeSetGipsy, KindFromTheFilesPresentAndTheSpan) {
  std::string dir;
  std::int32_t iEdited = -1, first = 0, last = 0;
  setenv("SCINTOMO_TEST_CAM", input_test::DataPath("cambridge/unedited").c_str(), 1);
  testing::internal::CaptureStdout();
  SetGipsy("$SCINTOMO_TEST_CAM", dir, iEdited, first, last);
  // Say wraps its lines at 80 columns, wherever the checkout's path puts the
  // break; the report is searched with the breaks taken out.
  const auto unwrapped = [](std::string text) {
    std::erase(text, '\n');
    return text;
  };
  std::string out = unwrapped(testing::internal::GetCapturedStdout());
  EXPECT_EQ(dir, input_test::DataPath("cambridge/unedited/"));
  EXPECT_EQ(iEdited, 0);
  EXPECT_EQ(first, 48180);
  EXPECT_EQ(last, 49622);
  // Where the maps were found is reported.
  EXPECT_NE(out.find("contains files matching g?????."), std::string::npos) << out;
  setenv("SCINTOMO_TEST_CAM", input_test::DataPath("cambridge/edited").c_str(), 1);
  testing::internal::CaptureStdout();
  SetGipsy("$SCINTOMO_TEST_CAM", dir, iEdited, first, last);
  out = unwrapped(testing::internal::GetCapturedStdout());
  EXPECT_EQ(iEdited, 1);
  EXPECT_NE(out.find("contains files matching e?????.dat"), std::string::npos) << out;
  // Neither kind present: the question decides; the default is edited.
  setenv("SCINTOMO_TEST_CAM", input_test::DataPath("insitu").c_str(), 1);
  std::istringstream in("\n");
  std::ostringstream prompts;
  AskSetStreams(in, prompts);
  testing::internal::CaptureStdout();
  SetGipsy("$SCINTOMO_TEST_CAM", dir, iEdited, first, last);
  testing::internal::GetCapturedStdout();
  AskResetStreams();
  EXPECT_EQ(iEdited, 1);
  EXPECT_NE(prompts.str().find("Edited data"), std::string::npos);
}

// Compressed maps only ("g48400..gz"): the scan finds them like plain ones,
// so the kind is taken from them and nothing is asked.
TEST(CambridgeSetGipsy, CompressedMapsAreFound) {
  std::string dir;
  std::int32_t iEdited = -1, first = 0, last = 0;
  setenv("SCINTOMO_TEST_CAM", input_test::DataPath("cambridge/compressed").c_str(), 1);
  std::istringstream in("\n");
  std::ostringstream prompts;
  AskSetStreams(in, prompts);
  testing::internal::CaptureStdout();
  SetGipsy("$SCINTOMO_TEST_CAM", dir, iEdited, first, last);
  std::string out = testing::internal::GetCapturedStdout();
  AskResetStreams();
  std::erase(out, '\n');  // Say's 80-column records joined again
  EXPECT_EQ(iEdited, 0) << out;
  EXPECT_EQ(prompts.str().find("Edited data"), std::string::npos) << prompts.str();
  EXPECT_NE(out.find("contains files matching g?????..gz"), std::string::npos) << out;
  EXPECT_EQ(dir, input_test::DataPath("cambridge/compressed/"));
}

// Maps of the same kind in the current directory and in the logical's
// directory: SetLog2Dir says both hold them and finds none, so the kind is
// asked for instead of being taken silently from one of them.
TEST(CambridgeSetGipsy, CurrentDirectoryWithMapsTooAsksForTheKind) {
  const std::string edited = input_test::DataPath("cambridge/edited");
  setenv("SCINTOMO_TEST_CAM", edited.c_str(), 1);
  const std::filesystem::path here =
      std::filesystem::temp_directory_path() / ("scintomo_gipsy_" + std::to_string(getpid()));
  std::filesystem::create_directories(here);
  std::filesystem::copy_file(edited + "/e48400.dat", here / "e48400.dat",
                             std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(here);
  std::istringstream in("Unedited\n");
  std::ostringstream prompts;
  AskSetStreams(in, prompts);
  std::string dir;
  std::int32_t iEdited = -1, first = 0, last = 0;
  testing::internal::CaptureStdout();
  SetGipsy("$SCINTOMO_TEST_CAM", dir, iEdited, first, last);
  std::string out = testing::internal::GetCapturedStdout();
  std::erase(out, '\n');  // Say's 80-column records joined again
  AskResetStreams();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(here);
  EXPECT_NE(out.find("both contain files matching e?????.dat: logical has been undefined"),
            std::string::npos)
      << out;
  EXPECT_NE(prompts.str().find("Edited data"), std::string::npos);
  EXPECT_EQ(iEdited, 0);
}

}  // namespace
}  // namespace scintomo

namespace scintomo {
namespace {

// Bad records of a map are skipped with a warning; the run goes on.
TEST(CambridgeHostile, BadHeaderRecordsAndCellsAreSkipped) {
  // A UTSTART date that cannot be read: the record is passed over and the
  // date of the file name stands.
  const DayRead date = ReadDay("hostile", 0, 48400);
  EXPECT_EQ(date.iStatus, 1) << date.out;
  EXPECT_NE(date.out.find("%ReadGHD-W-ERRJD,"), std::string::npos) << date.out;
  std::string joined = date.out;  // the 80-column records of a long line joined again
  std::erase(joined, '\n');
  EXPECT_NE(joined.find("g48400. : unreadable file date, record skipped"), std::string::npos) << date.out;

  // MAP_PARAMS with P4 = 0: no calibration, the day has no cells.
  const DayRead params = ReadDay("badheader", 0, 48403);
  EXPECT_EQ(params.iStatus, 3) << params.out;
  EXPECT_NE(params.out.find("%ReadGHD-W-ERRPARAMS,"), std::string::npos) << params.out;

  // A calibration that overflows to an infinite g-level: those cells are
  // not used, and counted.
  const DayRead inf = ReadDay("hostile", 0, 48401);
  EXPECT_NE(inf.out.find("-W-NotFinite,"), std::string::npos) << inf.out;
  for (float g : inf.cells->G) EXPECT_TRUE(IsBad(g) || std::isfinite(g));

  // Edited cells holding Inf and NaN.
  const DayRead edited = ReadDay("hostile", 1, 48400);
  EXPECT_TRUE(IsBad(edited.cells->G[Cell(1, 1)]));
  EXPECT_TRUE(IsBad(edited.cells->G[Cell(1, 2)]));
  EXPECT_FLOAT_EQ(edited.cells->G[Cell(1, 3)], 1.25f);
  joined = edited.out;
  std::erase(joined, '\n');
  EXPECT_NE(joined.find("2 cells with a g-level that is not a number in e48400.dat"), std::string::npos)
      << edited.out;
}

TEST(CambridgeHostile, CompressedDailyMapIsRead) {
  const DayRead plain = ReadDay("unedited", 0, 48400);
  const DayRead gz = ReadDay("compressed", 0, 48400);
  ASSERT_EQ(gz.iStatus, 1) << gz.out;
  EXPECT_EQ(gz.XCmin, plain.XCmin);
  EXPECT_EQ(gz.cells->G, plain.cells->G);
}

}  // namespace
}  // namespace scintomo

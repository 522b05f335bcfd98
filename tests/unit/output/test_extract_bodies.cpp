// Body time series on hand-made uniform maps, shift cube and volumes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "report/run_end.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "output/extract_bodies.hpp"
#include "output_test_util.hpp"
#include "../input/ips_test_util.hpp"
#include "output/series_files.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {
namespace {

// A grid of 10 map times with 3 sub-steps between them. 31 levels from 0.1 AU in steps of 0.1 AU
// reach beyond 1 AU.
constexpr int nLng = 109, nLat = 19, nRad = 31, nT = 10, nSub = 3;
constexpr float RRS = 0.1f, dR = 0.1f;
// Two-letter body names, concatenated. With only flags[3] set, the file written is Ea_…, the third
// name.
constexpr std::string_view kRunNames = "MeVeEaMaJuSaUrNePlUlH1H2SaSbMS";

// A record of a series file: year, day, hour, height, latitude, longitude, values.
struct Record {
  int year = 0, doy = 0;
  double hour = 0, r = 0, lat = 0, lng = 0;
  std::vector<double> values;
};

// Fixed columns: year (5), day (4), hour (7), height (7), latitude (7), longitude (9), then 9-wide
// values from column 40 to the end of the line.
Record Parse(const std::string& line) {
  Record rec;
  rec.year = std::stoi(line.substr(0, 5));
  rec.doy = std::stoi(line.substr(5, 4));
  rec.hour = std::stod(line.substr(9, 7));
  rec.r = std::stod(line.substr(16, 7));
  rec.lat = std::stod(line.substr(23, 7));
  rec.lng = std::stod(line.substr(30, 9));
  for (std::size_t c = 39; c + 9 <= line.size(); c += 9) rec.values.push_back(std::stod(line.substr(c, 9)));
  return rec;
}

// Days of year of a Julian Day in the calendar year of year iYrRef.
double DayIn(double JD, int iYrRef) {
  int iYr = 0;
  double Doy = 0, Yr = 0;
  Julian8(1, iYr, Doy, JD, Yr);
  // Continues the reference year past its end. For example, 2009 day 3 with reference 2008 gives
  // 366 + 3 = 369. Only one year beyond is handled.
  return iYr > iYrRef ? Doy + DaysInYear(iYrRef) : Doy;
}

// A uniform wind of 400 km/s and 5 cm^-3 at 1 AU (density falling as r^-2)
// on a reconstruction of one rotation: maps, shift cube, change factors.
class UniformWind : public testing::Test {
 protected:
  // The Carrington table is shared by every test of the suite.
  static void SetUpTestSuite() { table_ = &test::CarringtonTable::Get(); }

  // Grid around rotation `rotation` (absolute): map ranges one rotation
  // either side, time range from a few days before its start to after its end.
  void SetUpRotation(float rotation) {
    // XCstrt is relative to the table offset. Its floor picks the table's start date of that
    // rotation, which becomes the year and day of year T1. The window opens 4 days before and
    // lasts 36 days, longer than one rotation.
    XCstrt = rotation - static_cast<float>(table_->NCoff);
    const int n = static_cast<int>(std::floor(XCstrt));
    double JD = table_->JDCar[static_cast<std::size_t>(n - 1)];
    double Yr = 0;
    Julian8(1, iYrRef, T1, JD, Yr);
    T1 -= 4.0;
    T2 = T1 + 36.0;
    // Every map time covers the same three rotations, from one before XCstrt to two after it.
    for (int k = 1; k <= nT; ++k) {
      XCBE(1, k) = XCstrt - 1.0f;
      XCBE(2, k) = XCstrt + 2.0f;
    }
  }

  void Run(const View<const float, 5>& shift, bool bLate = false) {
    Extractdnn(bLate, earth, kRunNames, 15, RRS, dR, XCBE, T1, T2, nLng, nLat, nRad, nT, nSub,
               2.0f, VMAP, DMAP, shift, DVFACT, DDFACT, table_->NCoff, XCstrt, 2000,
               table_->JDCar.data());
  }

  static const test::CarringtonTable* table_;
  test::ScratchCwd dir;
  std::array<bool, 16> earth = [] {
    std::array<bool, 16> flags{};
    flags[3] = true;  // Earth
    return flags;
  }();
  float XCstrt = 0;
  int iYrRef = 0;
  double T1 = 0, T2 = 0;
  Grid<float, 2> XCBE{{2, nT}};
  Grid<float, 3> VMAP{{nLng, nLat, nT}, 400.0f};
  // 5/0.1² = 500 at the 0.1 AU base. Falling as r^-2, it reads 5 at 1 AU.
  Grid<float, 3> DMAP{{nLng, nLat, nT}, 5.0f / (RRS * RRS)};
  Grid<float, 5> XCSHIFT{{nLng, nLat, nRad, nT, 3}, 0.0f};
  Grid<float, 4> DVFACT{{nLng, nLat, nRad, nT}, 1.0f};
  Grid<float, 4> DDFACT{{nLng, nLat, nRad, nT}, 1.0f};
};
const test::CarringtonTable* UniformWind::table_ = nullptr;

// With a uniform wind the shift changes only where a value is looked up, never the value. So each
// record must show Earth's own distance and longitude, a density of 5/r² at that distance and
// exactly 400 km/s.
TEST_F(UniformWind, EarthSeriesReads400AndFiveOverRSquaredAtEarthsPosition) {
  SetUpRotation(2070.0f);
  for (int l = 1; l <= nLng; ++l)  // a source 0.05 rotation and 2 days back
    for (int j = 1; j <= nLat; ++j)
      for (int k = 1; k <= nRad; ++k)
        for (int t = 1; t <= nT; ++t) {
          XCSHIFT(l, j, k, t, 1) = 0.05f;
          XCSHIFT(l, j, k, t, 3) = -2.0f;
        }
  testing::internal::CaptureStdout();
  Run(XCSHIFT);
  testing::internal::GetCapturedStdout();

  const auto lines = test::ReadLines("Ea_2070.000");
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0].rfind("; Ea_2070.000 created on ", 0), 0u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const Record rec = Parse(lines[i]);
    const double Doy = rec.doy + rec.hour / 24.0;
    double JD = 0, Yr = 0;
    int iYr = rec.year;
    double d = Doy;
    // Mode 0 turns year and day into a Julian Day. DayIn brings it back relative to the reference
    // year, so T1 and T2 compare on one scale.
    Julian8(0, iYr, d, JD, Yr);
    const double day = DayIn(JD, iYrRef);
    EXPECT_GE(day, T1 - 1e-6);
    EXPECT_LE(day, T2 + 1e-6);
    double lng = 0, lat = 0, r = 0;
    SunNewcomb8(0, rec.year, Doy, lng, lat, r);
    EXPECT_NEAR(rec.r, r, 0.0006);
    EXPECT_NEAR(rec.lng, Earth8(rec.year, Doy), 0.002);
    // Earth's heliographic latitude stays within the Sun's equator tilt of about 7.25 degrees.
    EXPECT_LE(std::fabs(rec.lat), 7.26);
    ASSERT_EQ(rec.values.size(), 2u);
    EXPECT_NEAR(rec.values[0], 5.0 / (r * r), 0.0006);
    EXPECT_DOUBLE_EQ(rec.values[1], 400.0);
  }
  // Records follow one another by the output time step of the 3D series.
  const double g = (T2 - T1) / ((nSub + 1) * (nT - 1));
  const Record a = Parse(lines[1]), b = Parse(lines[2]);
  EXPECT_NEAR((b.doy + b.hour / 24) - (a.doy + a.hour / 24), g, 1e-4);
}

// A shift that is BadR4 everywhere sends every traced point out of the cube. Both value columns
// become the missing marker, and the console names the body.
TEST_F(UniformWind, PointTracedOutsideTheShiftCubeGivesMissingValuesAndAConsoleLine) {
  SetUpRotation(2070.0f);
  Grid<float, 5> bad({nLng, nLat, nRad, nT, 3}, BadR4());
  testing::internal::CaptureStdout();
  Run(bad);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Ea is out of range of the 3D matrix"), std::string::npos);
  const auto lines = test::ReadLines("Ea_2070.000");
  ASSERT_GT(lines.size(), 1u);
  // The whole value part of the record is exactly two missing fields, 9 characters each.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(39), "-9999.999-9999.999") << lines[i];
}

// Moving the window 100 days past the maps leaves no record to write. Only the header line is
// written.
TEST_F(UniformWind, BodyWhoseWindowLiesOutsideTheReconstructionGetsOnlyItsFirstLine) {
  SetUpRotation(2070.0f);
  T1 += 100.0;
  T2 += 100.0;
  testing::internal::CaptureStdout();
  Run(XCSHIFT);
  testing::internal::GetCapturedStdout();
  const auto lines = test::ReadLines("Ea_2070.000");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("; Ea_2070.000 created on ", 0), 0u);
}

TEST_F(UniformWind, WindowAcrossAYearEndRestartsTheDayOfYearAtOne) {
  // The rotation whose middle falls on the last day of 2008.
  const float XCnewYear = XMAP_SC_POS8(Earth8, 2009, 1.0, 2000, table_->JDCar.data());
  // Half a rotation back from the new-year position, plus the offset, puts the rotation's 36-day
  // window across the end of 2008.
  SetUpRotation(XCnewYear - 0.5f + static_cast<float>(table_->NCoff));
  ASSERT_EQ(iYrRef, 2008);
  ASSERT_GT(T2, 366.0);
  testing::internal::CaptureStdout();
  Run(XCSHIFT);
  testing::internal::GetCapturedStdout();
  // The rotation is not integral here, so the file name comes from the same naming function the
  // writer uses.
  const auto lines = test::ReadLines(BodySeriesName("Ea", table_->NCoff, XCstrt));
  ASSERT_GT(lines.size(), 20u);
  int in2008 = 0, in2009 = 0, previousDoy = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Record rec = Parse(lines[i]);
    if (rec.year == 2008) {
      ++in2008;
      // Within 2008 the day of year never goes back.
      EXPECT_GE(rec.doy, previousDoy);
    } else {
      ASSERT_EQ(rec.year, 2009);
      if (in2009++ == 0) {
        // The first 2009 record restarts at day 1 instead of continuing past 366.
        EXPECT_EQ(rec.doy, 1) << lines[i];
      }
    }
    previousDoy = rec.doy;
    EXPECT_DOUBLE_EQ(rec.values[1], 400.0);
  }
  EXPECT_GT(in2008, 5);
  EXPECT_GT(in2009, 5);
}

// BR is uniformly 2. Each record gains the radial field, the spiral component -BR·cos(lat)·VT/V,
// and a zero. VT is taken from the console line, since the test checks the value reported rather
// than deriving it.
TEST_F(UniformWind, MagneticSeriesAddsRadialAndSpiralFieldAndZero) {
  SetUpRotation(2070.0f);
  Grid<float, 3> BR({nLng, nLat, nT}, 2.0f);
  testing::internal::CaptureStdout();
  Extractdnnn(false, earth, "m1v2e3m4j5s6u7n8p9uyhahbs1s2mx", 15, RRS, dR, XCBE, T1, T2, nLng, nLat,
              nRad, nT, nSub, 2.0f, VMAP, DMAP, XCSHIFT, DVFACT, DDFACT, BR, table_->NCoff, XCstrt,
              2000, table_->JDCar.data());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(", VT = 428.598"), std::string::npos) << out.substr(0, 200);
  const auto lines = test::ReadLines("e3_2070.000");
  ASSERT_GT(lines.size(), 20u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const Record rec = Parse(lines[i]);
    ASSERT_EQ(rec.values.size(), 5u) << lines[i];
    EXPECT_DOUBLE_EQ(rec.values[2], 2.0);
    EXPECT_NEAR(rec.values[3], -2.0 * std::cos(rec.lat * M_PI / 180) * 428.5979 / 400.0, 0.0006);
    EXPECT_DOUBLE_EQ(rec.values[4], 0.0);
  }
}

TEST_F(UniformWind, VolumeSeriesOfEarthIsNamedE3AndReadsTheVolumes) {
  SetUpRotation(2070.0f);
  // The window now spans 30 days, and its first days lie before the maps.
  T1 += 6.0;  // the first days of the window before the reconstruction
  constexpr int nSub1 = 4;
  // nT·nSub1 = 40 volumes, each with the map range of the first map time.
  Grid<float, 2> XCBE3({2, nT * nSub1});
  for (int k = 1; k <= nT * nSub1; ++k) {
    XCBE3(1, k) = XCBE(1, 1);
    XCBE3(2, k) = XCBE(2, 1);
  }
  Grid<float, 4> V3DT({nLng, nLat, nRad, nT * nSub1}, 400.0f);
  Grid<float, 4> D3DT({nLng, nLat, nRad, nT * nSub1});
  // Level k sits at 0.1 + 0.1(k − 1) AU, so level 10 is at 1.0 AU and holds 5.
  for (int k = 1; k <= nRad; ++k) {  // the density at each level, 5/r^2
    const float r = RRS + static_cast<float>(k - 1) * dR;
    for (int t = 1; t <= nT * nSub1; ++t)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) D3DT(l, j, k, t) = 5.0f / (r * r);
  }
  testing::internal::CaptureStdout();
  Extractd3D(earth, RRS, dR, XCBE3, T1, T2, nLng, nLat, nRad, nT, nSub1, V3DT, D3DT,
             table_->NCoff, XCstrt, 2000, table_->JDCar.data());
  testing::internal::GetCapturedStdout();
  const auto lines = test::ReadLines("E3_2070.000");
  // Two header lines, then quarter-day records over 30 days: 30/0.25 + 1 = 121.
  ASSERT_EQ(lines.size(), 2u + 121u);
  EXPECT_EQ(lines[1], ";Year DOY   Hour Height    Lat     Long   Density  Velocity");
  int inside = 0, outside = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const Record rec = Parse(lines[i]);
    EXPECT_NEAR(std::fmod(rec.hour, 6.0), 0.0, 1e-3) << lines[i];  // quarter days
    if (rec.values[1] == 400.0) {
      ++inside;
      // Linear between levels 0.1 AU apart: within 0.5% of 5/r^2 near 1 AU.
      EXPECT_NEAR(rec.values[0], 5.0 / (rec.r * rec.r), 0.025) << lines[i];
    } else {
      ++outside;
      // Records outside the volumes' time range have both values written as missing.
      EXPECT_EQ(lines[i].substr(39), "-9999.999-9999.999") << lines[i];
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 0);
}

// The volumes of map time i lie at the map time and nSub1 - 1 equal sub-steps
// after it (the 3D series' output times), so volume m is at
// T1 + (m - 1)(T2 - T1)/((nT - 1) nSub1). A wind whose speed grows with that
// time must read back at each record's own time.
TEST_F(UniformWind, VolumeSeriesReadsEachVolumeAtItsOwnTime) {
  SetUpRotation(2070.0f);
  T1 += 6.0;
  constexpr int nSub1 = 4;
  // (36 − 6) / (9 · 4) = 0.8333 days between volumes.
  const double step = (T2 - T1) / ((nT - 1) * nSub1);
  Grid<float, 2> XCBE3({2, nT * nSub1});
  Grid<float, 4> V3DT({nLng, nLat, nRad, nT * nSub1});
  Grid<float, 4> D3DT({nLng, nLat, nRad, nT * nSub1}, 5.0f);
  for (int m = 1; m <= nT * nSub1; ++m) {
    XCBE3(1, m) = XCBE(1, 1);
    XCBE3(2, m) = XCBE(2, 1);
    const auto speed = static_cast<float>(400.0 + 10.0 * (m - 1) * step);  // 10 km/s per day
    for (int k = 1; k <= nRad; ++k)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) V3DT(l, j, k, m) = speed;
  }
  testing::internal::CaptureStdout();
  Extractd3D(earth, RRS, dR, XCBE3, T1, T2, nLng, nLat, nRad, nT, nSub1, V3DT, D3DT,
             table_->NCoff, XCstrt, 2000, table_->JDCar.data());
  testing::internal::GetCapturedStdout();
  const auto lines = test::ReadLines("E3_2070.000");
  int inside = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const Record rec = Parse(lines[i]);
    const double day = rec.doy + rec.hour / 24.0;
    // Missing records and those outside the window are skipped. What is left must follow 400 +
    // 10·(day − T1) if each record is interpolated at its own time.
    if (rec.values[1] < 0.0 || day < T1 || day > T2) continue;
    ++inside;
    EXPECT_NEAR(rec.values[1], 400.0 + 10.0 * (day - T1), 0.01) << lines[i];
  }
  EXPECT_GT(inside, 100);
}

TEST(SeriesNames, RotationInF8Point3AndTheTablesOfBothExtractions) {
  // The absolute rotation 1000 + 885.5 is written as F8.3.
  EXPECT_EQ(BodySeriesName("Ea", 1000, 885.5f), "Ea_1885.500");
  EXPECT_EQ(BodySeriesName("E3", 1000, 885.5f), "E3_1885.500");
  EXPECT_EQ(ComparisonTableName("vts1941_00.txt", 2000, 70.2f, 9), "vts2071_09.txt");
  EXPECT_EQ(ComparisonTableName("gts1941_00.txt", 2000, 69.99f, 18), "gts2070_18.txt");
  // A missing rotation fills the rotation field of the name with asterisks.
  EXPECT_EQ(ComparisonTableName("vts1941_00.txt", 0, BadR4(), 0), "vts****_00.txt");
  EXPECT_EQ(GoodSourceName("nagoya.2008", 'v'), "nvgoya.2008");
  // A blank input name gives no copy name.
  EXPECT_EQ(GoodSourceName("   ", 'v'), "");
}

TEST(SeriesNames, ExistingFileStopsTheRunNamingIt) {
  test::ScratchCwd dir;
  test::WriteFile("Ea_1885.500", "old\n");
  const std::vector<std::string> names{"E3_1885.500", "Ea_1885.500"};
  testing::internal::CaptureStdout();
  int status = 0;
  try {
    // E3 does not exist and Ea does. The check ends the run with RunEnd status 2, names the
    // existing file and leaves its contents untouched.
    CheckSeriesNames(names);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("Ea_1885.500"), std::string::npos) << out;
  EXPECT_EQ(test::ReadFile("Ea_1885.500"), "old\n");
}

TEST(SeriesNames, FileThatAppearsBeforeWritingIsKeptAndTheRunEndsWithStatusTwo) {
  test::ScratchCwd dir;
  test::WriteFile("v_los.txt", "old\n");
  testing::internal::CaptureStdout();
  // An existing name is refused with unit 0 and remembered, while the other name still opens.
  // EndIfOutputsRefused then ends the run with status 2 and names the refused file.
  EXPECT_EQ(iOpenNewText("WriteLOSMapVG_in", "v_los.txt"), 0);
  const int iU = iOpenNewText("WriteLOSMapVG_in", "g_los.txt");
  EXPECT_NE(iU, 0);
  // The unit that did open is released before the run is ended.
  iFreeLun(iU);
  int status = 0;
  try {
    EndIfOutputsRefused();
  } catch (const RunEnd& end) {
    status = end.status();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("v_los.txt"), std::string::npos) << out;
  EXPECT_EQ(test::ReadFile("v_los.txt"), "old\n");
}

// Runs write in a child process whose files may not grow past limit bytes
// (a write beyond fails with EFBIG, "File too large", as one fails on a full
// disk); its standard output, read through a pipe, which the limit leaves
// alone.
std::string OutputUnderFileSizeLimit(rlim_t limit, const std::function<void()>& write) {
  // The limit is set only in the child, so it never touches the test process's own files.
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::cout.flush();
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], 1);
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit is kept as it was.
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of killing the
    // child.
    write();
    std::cout.flush();
    // _exit skips the test framework's teardown in the child. The flushes before it push its
    // output through the pipe first.
    std::fflush(stdout);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  // The parent closed its write end, so the read sees end of file once the child exits.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// A table whose write fails is reported with the system's reason, and no
// incomplete file is left under its name: a failure on a line (1000 lines
// past a limit of 4096 bytes) and one when the last buffered line reaches
// the file at the close (one line, limit 0).
TEST(SeriesNames, TableWhoseWriteFailsIsReportedWithTheReasonAndRemoved) {
  const struct {
    const char* name;
    rlim_t limit;
    int lines;
  } cases[] = {{"Ea_2000.000", 4096, 1000}, {"v_los.txt", 0, 1}};
  for (const auto& c : cases) {
    test::ScratchCwd dir;
    std::string out = OutputUnderFileSizeLimit(c.limit, [&] {
      // The refused-output count is per process, so the child starts it from zero.
      ResetRefusedOutputs();
      const int iU = iOpenNewText("Extract", c.name);
      bool complete = iU != 0;
      // Writing stops at the first failed line. The close is reached only if every line succeeded.
      for (int i = 0; i < c.lines && complete; ++i) complete = bWriteTableLine(iU, std::string(99, 'x'));
      if (complete) complete = bCloseTable(iU);
      std::cout << "complete=" << complete << " refused=" << nRefusedOutputs()
                << " unit free=" << (LunFile(iU) == nullptr) << '\n';
    });
    // Newlines are removed so that messages broken into 80-column records match as one string.
    std::erase(out, '\n');
    EXPECT_NE(out.find("complete=0 refused=1 unit free=1"), std::string::npos) << out;
    EXPECT_NE(out.find("writing the output file " + std::string(c.name) + " failed: File too large"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("the incomplete file is removed"), std::string::npos) << out;
    // The failed table is deleted rather than left incomplete under its name.
    EXPECT_FALSE(std::filesystem::exists(c.name)) << c.name;
  }
}

TEST(SeriesValues, MissingLowAndTooLargeValuesNeverBecomeAsterisks) {
  struct Case {
    double value;
    int width, decimals;
    double written;
  } cases[] = {
      {400.0, 9, 3, 400.0},          {-12000.0, 9, 3, -9999.999},  {123456.0, 9, 3, -9999.999},
      {99999.999, 9, 3, 99999.999},  {BadR8(), 9, 3, -9999.999},   {NAN, 9, 3, -9999.999},
      {-150.0, 7, 3, -99.999},       {BadR8(), 7, 3, -99.999},     {-99.999, 7, 3, -99.999},
      {999.9994, 7, 3, 999.9994},    {999.9996, 7, 3, -99.999},    {-5.0, 15, 7, -5.0},
      {BadR8(), 15, 7, -9999.999},
  };
  // A value that would overflow its width is written as the missing marker for that width. For
  // example, 999.9996 rounds to 1000.000, 8 characters, too wide for 7, so -99.999 is written.
  // 999.9994 rounds to 999.999 and fits. With width 15 the marker is -9999.999.
  for (const Case& c : cases) EXPECT_EQ(FieldSafe(c.value, c.width, c.decimals), c.written) << c.value;
  EXPECT_EQ(FieldSafe(BadR4(), 9, 3), -9999.999);
}

}  // namespace
}  // namespace scintomo

// The evolving wind of a span of rotations: each rotation's wind resembles
// the one before but is never the same (so that 27-day recurrence is a fair,
// imperfect forecast), the seed fixes the wind and its ejections, and a
// span's files cover every rotation without a gap.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/run_end.hpp"
#include "synth/evolving_wind.hpp"
#include "synth/synthetic_run.hpp"
#include "../input/ips_test_util.hpp"

namespace scintomo::synth {
namespace {

constexpr double kJD = 2454600.5;            // May 2008
constexpr double kCarringtonDays = 27.2753;  // synodic rotation

SourceParameters Evolving(std::uint64_t seed, bool bEjections) {
  SourceParameters p;
  p.JDmid = kJD;
  DrawEvolvingWind(p, {kJD - 150.0, kJD + 150.0, seed, bEjections, 9.0},
                   [](double JD, double& Lng, double& Lat) {
                     Lng = std::fmod(360.0 * (1.0 + (kJD - JD) / kCarringtonDays), 360.0);
                     Lat = 0.0;
                   });
  return p;
}

// Pearson r and mean absolute difference of the source speed on a 5-degree
// Carrington map between two times.
struct MapChange {
  double r = 0.0, mad = 0.0;
};
MapChange SpeedMapChange(const SourceParameters& p, double JD1, double JD2) {
  std::vector<double> a, b;
  for (double lat = -60.0; lat <= 60.0; lat += 5.0)
    for (double lng = 0.0; lng < 360.0; lng += 5.0) {
      a.push_back(SourceWind(p, lng, lat, JD1).V);
      b.push_back(SourceWind(p, lng, lat, JD2).V);
    }
  const double n = static_cast<double>(a.size());
  double ma = 0.0, mb = 0.0, mad = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) ma += a[k] / n, mb += b[k] / n, mad += std::fabs(a[k] - b[k]) / n;
  double sab = 0.0, saa = 0.0, sbb = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    sab += (a[k] - ma) * (b[k] - mb);
    saa += (a[k] - ma) * (a[k] - ma);
    sbb += (b[k] - mb) * (b[k] - mb);
  }
  return {sab / std::sqrt(saa * sbb), mad};
}

TEST(EvolvingWind, EachRotationResemblesTheLastButNeverRepeatsIt) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    const SourceParameters p = Evolving(seed, false);
    double meanR = 0.0, meanMad = 0.0;
    for (int k = -4; k < 4; ++k) {
      const double JD = kJD + k * kCarringtonDays;
      const MapChange next = SpeedMapChange(p, JD, JD + kCarringtonDays);
      EXPECT_GT(next.r, 0.3) << "seed " << seed << " rotation " << k;
      EXPECT_LT(next.r, 0.99) << "seed " << seed << " rotation " << k;
      EXPECT_GT(next.mad, 8.0) << "seed " << seed << " rotation " << k;
      meanR += next.r / 8.0;
      meanMad += next.mad / 8.0;
    }
    EXPECT_LT(meanR, 0.95) << "seed " << seed;
    EXPECT_GT(meanMad, 15.0) << "seed " << seed;
  }
  // The demonstration wind without evolution changes only slowly.
  SourceParameters still;
  still.JDmid = kJD;
  EXPECT_GT(SpeedMapChange(still, kJD, kJD + kCarringtonDays).r, 0.9);
}

TEST(EvolvingWind, TheSeedFixesTheEjectionsWhichComeAtRandomTimes) {
  const SourceParameters a = Evolving(7, true), b = Evolving(7, true), c = Evolving(8, true);
  ASSERT_EQ(a.Ejections.size(), b.Ejections.size());
  for (std::size_t k = 0; k < a.Ejections.size(); ++k) EXPECT_EQ(a.Ejections[k].JD, b.Ejections[k].JD);
  // About one every nine days over 300 days, all inside the interval, with
  // irregular gaps and a different sequence for another seed.
  for (const SourceParameters* p : {&a, &c}) {
    EXPECT_GT(p->Ejections.size(), 15u);
    EXPECT_LT(p->Ejections.size(), 60u);
    double shortest = 1e9, longest = 0.0;
    for (std::size_t k = 0; k < p->Ejections.size(); ++k) {
      EXPECT_GE(p->Ejections[k].JD, kJD - 150.0);
      EXPECT_LT(p->Ejections[k].JD, kJD + 150.0);
      if (k > 0) {
        const double gap = p->Ejections[k].JD - p->Ejections[k - 1].JD;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
      }
    }
    EXPECT_LT(shortest, 4.0);
    EXPECT_GT(longest, 15.0);
  }
  EXPECT_NE(a.Ejections.front().JD, c.Ejections.front().JD);
  EXPECT_TRUE(Evolving(7, false).Ejections.empty());
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two rotations from the start of 2070 to four days into 2071 on a coarse
// wind grid.
SyntheticSettings SmallSpan(const std::string& dir) {
  SyntheticSettings s;
  s.Rotation = 2070;
  s.RotationCount = 2;
  s.DaysBefore = 0.0;
  s.DaysAfter = 4.0;
  s.Grid.dPsi = 10.0;
  s.Grid.dLat = 10.0;
  s.Grid.dR = 0.1;
  s.OutDir = dir;
  return s;
}

TEST(SyntheticSet, ASpanHasHourlyTruthWithoutGapsAndMapsForEveryRotation) {
  test::ScratchDir dir;
  ::testing::internal::CaptureStdout();
  const std::vector<WrittenFile> files = MakeSyntheticSet(SmallSpan(dir.Path()));
  ::testing::internal::GetCapturedStdout();

  std::istringstream earth(Contents(dir.Path() + "/truth/earth.txt"));
  std::string line;
  std::getline(earth, line);
  EXPECT_NE(line.find("(rotations 2070-2071)"), std::string::npos) << line;
  double JDprev = 0.0, JDfirst = 0.0;
  int hours = 0;
  while (std::getline(earth, line)) {
    if (line.starts_with(";")) continue;
    std::istringstream fields(line);
    double year = 0, doy = 0, JD = 0;
    fields >> year >> doy >> JD;
    if (hours == 0) JDfirst = JD;
    else EXPECT_NEAR(JD - JDprev, 1.0 / 24.0, 1e-6) << line;
    JDprev = JD;
    ++hours;
  }
  // From the start of 2070 to four days after the start of 2071.
  EXPECT_NEAR(JDprev - JDfirst, kCarringtonDays + 4.0, 0.2);

  for (const char* name : {"source_map_2070.txt", "source_map_2071.txt", "ecliptic_2070.txt", "ecliptic_2071.txt"})
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/truth/" + name)) << name;
  EXPECT_NE(Contents(dir.Path() + "/truth/source_map_2071.txt").find("rotation 2071"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/truth/source_map.txt"));

  // Observations in both rotations: Ooty records late in the span.
  int ooty = 0;
  for (const WrittenFile& f : files)
    if (f.path.ends_with("ooty.2008")) ooty = f.records;
  EXPECT_GT(ooty, 400);

  // A second span into the same directory writes nothing.
  int status = 0;
  ::testing::internal::CaptureStdout();
  try {
    MakeSyntheticSet(SmallSpan(dir.Path()));
  } catch (const RunEnd& end) {
    status = end.status();
  }
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace scintomo::synth

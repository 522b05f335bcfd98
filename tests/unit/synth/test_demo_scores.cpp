// The demonstration as its users run it: synthetic observations of the known
// wind of rotation 2070 (seed 1), the whole program with the bundled answers
// (Nagoya velocities, Ooty g-levels, ACE level 2 in-situ speed and density),
// and the solar wind it reconstructs at Earth scored hour by hour against
// the truth the generator wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/lun.hpp"
#include "synth/synthetic_run.hpp"

#include "../output/output_test_util.hpp"
#include "program_run_test_util.hpp"
#include "scores_test_util.hpp"

namespace scintomo::synth {
namespace {

namespace fs = std::filesystem;

struct Wind {
  double N = 0.0, V = 0.0;
};

// Hour of the year: day of year and hour of day, counted in whole hours.
long HourOfYear(double doy, double hour) { return std::lround((doy - 1.0) * 24.0 + hour); }

// The truth at Earth: year, day of year (fractional), JD, Carrington
// variable, distance, latitude, longitude, density, velocity.
std::map<long, Wind> ReadTruth(const fs::path& file) {
  std::map<long, Wind> truth;
  for (const std::string& line : test::ReadLines(file)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream in(line);
    double year = 0, doy = 0, jd = 0, xc = 0, r = 0, lat = 0, lng = 0;
    Wind w;
    in >> year >> doy >> jd >> xc >> r >> lat >> lng >> w.N >> w.V;
    if (in) truth[HourOfYear(doy, 0.0)] = w;
  }
  return truth;
}

// A body series (year, day, hour, distance, latitude, longitude, density,
// velocity) at the hours the truth has, missing values left out.
void ReadSeriesAgainst(const fs::path& file, const std::map<long, Wind>& truth, std::vector<double> model[2],
                       std::vector<double> known[2]) {
  for (const std::string& line : test::ReadLines(file)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream in(line);
    double year = 0, day = 0, hour = 0, r = 0, lat = 0, lng = 0;
    Wind w;
    in >> year >> day >> hour >> r >> lat >> lng >> w.N >> w.V;
    const auto t = truth.find(HourOfYear(day, hour));
    if (!in || w.N <= -9999.0 || w.V <= -9999.0 || t == truth.end()) continue;
    model[0].push_back(w.V), known[0].push_back(t->second.V);
    model[1].push_back(w.N), known[1].push_back(t->second.N);
  }
}

TEST(DemoRun, ReconstructionAtEarthFollowsTheKnownWind) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "whole runs of the program are left to the plain build";
#endif
  const fs::path dir = fs::temp_directory_path() / ("scintomo_demo_scores_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  SyntheticSettings s;
  s.OutDir = (dir / "data").string();
  ::testing::internal::CaptureStdout();
  MakeSyntheticSet(s);
  ::testing::internal::GetCapturedStdout();
  iFreeAllLun();

  const fs::path answers = fs::path(SCINTOMO_SOURCE_DIR) / "examples" / "demo" / "demo_insitu.txt";
  const test::ProgramRun run = test::RunProgram(dir / "work", s.OutDir, answers, test::SwaceWord(s.OutDir));
  std::vector<double> model[2], known[2];
  ReadSeriesAgainst(dir / "work" / "Ea_2070.000", ReadTruth(dir / "data" / "truth" / "earth.txt"), model, known);
  if (!std::getenv("KEEP_DEMO_RUN")) fs::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(run.raw)) << run.log;
  ASSERT_EQ(WEXITSTATUS(run.raw), 1) << run.log;
  // A value every 6 hours over the 36 days of the series.
  ASSERT_GT(model[0].size(), 100u);
  EXPECT_GE(test::Correlation(model[0], known[0]), 0.9);
  EXPECT_LE(test::MeanAbsoluteDifference(model[0], known[0]), 30.0);
  EXPECT_GE(test::Correlation(model[1], known[1]), 0.8);
}

}  // namespace
}  // namespace scintomo::synth

// A whole run of the program on observations made from a uniform wind of
// 400 km/s with the density 5 (1 AU / r)^2: the reconstruction must give
// that wind back at Earth. The observed IPS velocities lie some 10% below
// 400 km/s (the observations see the flow across the line of sight), so this
// checks that the reconstruction's line-of-sight model and the independent
// forward model of the observations describe the same measurement.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/lun.hpp"
#include "synth/synthetic_run.hpp"

#include "../output/output_test_util.hpp"
#include "program_run_test_util.hpp"

namespace scintomo::synth {
namespace {

namespace fs = std::filesystem;

struct SeriesPoint {
  double R = 0.0, N = 0.0, V = 0.0;
};

// Body time series: year, day, hour, distance, latitude, longitude, density,
// velocity (missing values -9999.999 left out).
std::vector<SeriesPoint> ReadSeries(const fs::path& file) {
  std::vector<SeriesPoint> points;
  for (const std::string& line : test::ReadLines(file)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream in(line);
    double year = 0, day = 0, hour = 0, lat = 0, lng = 0;
    SeriesPoint p;
    in >> year >> day >> hour >> p.R >> lat >> lng >> p.N >> p.V;
    if (in && p.N > -9999.0 && p.V > -9999.0) points.push_back(p);
  }
  return points;
}

TEST(UniformWindRun, ReconstructionGivesTheUniformWindBackAtEarth) {
  const fs::path dir = fs::temp_directory_path() / ("scintomo_uniform_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");

  // Rotation 2070 as in the demonstration, without noise; a uniform wind
  // needs no fine flow grid.
  SyntheticSettings s;
  s.bUniformWind = true;
  s.UniformSpeed = 400.0;
  s.Powers.DEN1AU = 5.0;
  s.NoiseV = s.NoiseG = s.NoiseInsitu = 0.0;
  s.Grid.dPsi = s.Grid.dLat = 15.0;
  s.Grid.dR = 0.2;
  s.OutDir = (dir / "data").string();
  ::testing::internal::CaptureStdout();
  MakeSyntheticSet(s);
  ::testing::internal::GetCapturedStdout();
  iFreeAllLun();

  // The demonstration's IPS-only answers (Nagoya velocities, Ooty g-levels,
  // density base 5 at 1 AU) with two passes instead of nineteen and no volume
  // files (answer 68 and its two follow-up questions); the Earth series stay.
  std::vector<std::string> answers =
      test::ReadLines(fs::path(SCINTOMO_SOURCE_DIR) / "examples" / "demo" / "demo_ips_only.txt");
  ASSERT_EQ(answers[1], "18");
  answers[1] = "1";
  ASSERT_EQ(answers[67], "yes");
  answers[67] = "no";
  answers.erase(answers.begin() + 68, answers.begin() + 70);
  {
    std::ofstream a(dir / "answers.txt");
    for (const std::string& line : answers) a << line << '\n';
  }
  const test::ProgramRun run = test::RunProgram(dir / "work", s.OutDir, dir / "answers.txt");
  const std::vector<SeriesPoint> filled = ReadSeries(dir / "work" / "Ea_2070.000");
  const std::vector<SeriesPoint> volumes = ReadSeries(dir / "work" / "E3_2070.000");
  if (!std::getenv("KEEP_UNIFORM_RUN")) fs::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(run.raw)) << run.log;
  ASSERT_EQ(WEXITSTATUS(run.raw), 1) << run.log;
  // Every point of the series from the filled maps and from the volumes: the
  // speed within 1% and the density within 0.5% of the uniform wind. The
  // volumes' density is interpolated linearly between levels 0.1 AU apart,
  // which overestimates an r^-2 fall-off by up to 0.8% near 1 AU.
  const struct {
    const std::vector<SeriesPoint>* points;
    double tolN;
  } series[] = {{&filled, 0.025}, {&volumes, 0.05}};
  for (const auto& one : series) {
    ASSERT_GT(one.points->size(), 80u);
    for (const SeriesPoint& p : *one.points) {
      EXPECT_NEAR(p.V, 400.0, 4.0) << "at r = " << p.R;
      EXPECT_NEAR(p.N * p.R * p.R, 5.0, one.tolN) << "at r = " << p.R;
    }
  }
}

}  // namespace
}  // namespace scintomo::synth

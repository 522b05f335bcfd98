// The demonstration's answer files drive the real program through the whole
// dialog on a synthetic set, and the program reads the observations the
// generator wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/lun.hpp"
#include "synth/synthetic_run.hpp"

#include "program_run_test_util.hpp"

namespace scintomo::synth {
namespace {

namespace fs = std::filesystem;

int Records(const std::vector<WrittenFile>& files, const std::string& tail) {
  for (const WrittenFile& f : files)
    if (f.path.ends_with(tail)) return f.records;
  return -1;
}

TEST(DemoAnswers, RunThroughTheDialogAndReadTheSyntheticFiles) {
  const fs::path dir = fs::temp_directory_path() / ("scintomo_demo_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  // One day from the start of rotation 2070: too few lines of sight for a
  // reconstruction, so the run stops after the screening.
  SyntheticSettings s;
  s.DaysBefore = 0.0;
  s.DaysAfter = 1.0;
  s.Grid.dPsi = s.Grid.dLat = 15.0;
  s.Grid.dR = 0.2;
  s.OutDir = (dir / "data").string();
  ::testing::internal::CaptureStdout();
  const std::vector<WrittenFile> files = MakeSyntheticSet(s);
  ::testing::internal::GetCapturedStdout();
  iFreeAllLun();

  const fs::path answers = fs::path(SCINTOMO_SOURCE_DIR) / "examples" / "demo" / "demo_insitu.txt";
  const test::ProgramRun run = test::RunProgram(dir / "work", s.OutDir, answers, test::SwaceWord(s.OutDir));
  const int raw = run.raw;
  const std::string& log = run.log;
  fs::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(raw)) << log;
  EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
  EXPECT_EQ(log.find("EndOfInput"), std::string::npos) << log;
  // Nagoya velocities, then Ooty g-levels; the answer file's limits on
  // elongation (11.5 degrees) and right ascension may leave some out.
  const std::size_t first = log.find("obs, "), second = log.find("obs, ", first + 1);
  ASSERT_NE(second, std::string::npos) << log;
  const int nNagoya = std::stoi(log.substr(first + 5)), nOoty = std::stoi(log.substr(second + 5));
  EXPECT_GT(nNagoya, 0);
  EXPECT_LE(nNagoya, Records(files, "nagoya.2008"));
  EXPECT_GT(nOoty, Records(files, "ooty.2008") / 2);
  EXPECT_LE(nOoty, Records(files, "ooty.2008"));
  const std::string ace = std::to_string(Records(files, "swace_2008.hravg"));
  EXPECT_NE(log.find("Number of ACE L2 in-situ velocity sources =          " + ace), std::string::npos) << log;
  EXPECT_NE(log.find("Number of ACE L2 in-situ density sources =          " + ace), std::string::npos) << log;
  EXPECT_NE(log.find("There are too few"), std::string::npos) << log;
}

}  // namespace
}  // namespace scintomo::synth

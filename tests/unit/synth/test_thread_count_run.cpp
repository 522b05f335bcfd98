// The whole program on one synthetic rotation with one and with two OpenMP
// threads: every product (volumes, Earth series) must be the same byte for
// byte, apart from the creation time in its first line. Catches a parallel
// loop whose result depends on how its iterations are divided among the
// threads (a shared scratch row, a reduction in thread order).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/lun.hpp"
#include "synth/synthetic_run.hpp"

#include "../output/output_test_util.hpp"
#include "program_run_test_util.hpp"

namespace scintomo::synth {
namespace {

namespace fs = std::filesystem;

// The lines of a product without those that carry the creation time.
std::vector<std::string> ProductLines(const fs::path& file) {
  std::vector<std::string> kept;
  for (const std::string& line : test::ReadLines(file.string()))
    if (line.find(" created on ") == std::string::npos) kept.push_back(line);
  return kept;
}

std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(ThreadCountRun, ProductsAreTheSameWithOneAndTwoThreads) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "whole runs of the program are left to the plain build";
#endif
  const fs::path dir = fs::temp_directory_path() / ("scintomo_threads_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The demonstration's wind on a coarser flow grid.
  SyntheticSettings s;
  s.Grid.dPsi = s.Grid.dLat = 15.0;
  s.Grid.dR = 0.2;
  s.OutDir = (dir / "data").string();
  ::testing::internal::CaptureStdout();
  MakeSyntheticSet(s);
  ::testing::internal::GetCapturedStdout();
  iFreeAllLun();

  // The demonstration's answers (IPS and in-situ data, mostly filled volumes,
  // Earth series) with three passes instead of nineteen.
  std::vector<std::string> answers =
      test::ReadLines((fs::path(SCINTOMO_SOURCE_DIR) / "examples" / "demo" / "demo_insitu.txt").string());
  ASSERT_EQ(answers[1], "18");
  answers[1] = "2";
  {
    std::ofstream a(dir / "answers.txt");
    for (const std::string& line : answers) a << line << '\n';
  }
  test::ProgramRun runs[2];
  for (int threads = 1; threads <= 2; ++threads) {
    const fs::path work = dir / ("threads_" + std::to_string(threads));
    fs::create_directories(work);
    runs[threads - 1] = test::RunProgram(work, s.OutDir, dir / "answers.txt", test::SwaceWord(s.OutDir),
                                         "OMP_NUM_THREADS=" + std::to_string(threads));
  }
  for (const test::ProgramRun& run : runs) {
    ASSERT_TRUE(WIFEXITED(run.raw)) << run.log;
    ASSERT_EQ(WEXITSTATUS(run.raw), 1) << run.log;
  }
  const std::set<std::string> one = FileNames(dir / "threads_1"), two = FileNames(dir / "threads_2");
  EXPECT_EQ(one, two);
  int volumes = 0;
  for (const std::string& name : one) {
    if (!two.count(name)) continue;
    volumes += name.rfind("nv3", 0) == 0;
    EXPECT_TRUE(ProductLines(dir / "threads_1" / name) == ProductLines(dir / "threads_2" / name))
        << name << " differs between one and two threads";
  }
  EXPECT_GT(volumes, 10);
  EXPECT_TRUE(one.count("Ea_2070.000"));
  if (!std::getenv("KEEP_THREADS_RUN")) fs::remove_all(dir);
}

}  // namespace
}  // namespace scintomo::synth

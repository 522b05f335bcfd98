// Runs the real program as a daily forecast run on the bundled Nagoya data:
// the forecast example (up to MJD 54600, 14 May 2008) with one pass, the mostly filled
// volumes, a WSO magnetic map without magnetic extraction, every body; then
// reads the console output and the products.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../output/output_test_util.hpp"

namespace scintomo {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// The forecast example's answers with the changes of this run.
std::vector<std::string> Answers() {
  std::vector<std::string> a = test::ReadLines(fs::path(SCINTOMO_SOURCE_DIR) / "examples/forecast.txt");
  a[2] = "0";       // one pass
  a[72] = "no";     // no error volumes
  a[74] = "yes\n0\nno";  // mostly filled volumes, one per map time, no 1/r
  a.back() = "yes\nno";  // a magnetic map, no magnetic extraction
  return a;
}

class ForecastRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
#if defined(__SANITIZE_ADDRESS__)
    return;  // whole runs of the program are left to the plain build
#endif
    dir_ = fs::temp_directory_path() / ("scintomo_forecast_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    {
      std::ofstream a(dir_ / "answers.txt");
      for (const std::string& line : Answers()) a << line << '\n';
    }
    const fs::path data = fs::path(SCINTOMO_SOURCE_DIR) / "examples/data";
    const fs::path out = dir_ / "output.txt";
    const std::string command = "cd '" + (dir_ / "work").string() + "' && DAT='" + data.string() + "' '" +
                                SCINTOMO_EXE + "' 'wso=" + (data / "wso/wso*.dat").string() + "' < '" +
                                (dir_ / "answers.txt").string() + "' > '" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    output_ = text.str();
  }
  static void TearDownTestSuite() {
    if (!dir_.empty() && !std::getenv("KEEP_FORECAST_RUN")) fs::remove_all(dir_);
  }
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "whole runs of the program are left to the plain build";
#endif
  }
  static std::vector<std::string> Files(const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "work"))
      if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Tail() { return output_.substr(output_.size() > 3000 ? output_.size() - 3000 : 0); }

  static inline fs::path dir_;
  static inline int status_ = -1;
  static inline std::string output_;
};

// The filled-body series of a forecast run are written once, after the mostly
// filled volumes, and the run ends with the final message.
TEST_F(ForecastRun, EndsCleanlyWithEveryBodySeriesWrittenOnce) {
  ASSERT_EQ(status_, 1) << Tail();
  EXPECT_NE(output_.find("%QUOR2020-S-Stop, program successfully completed"), std::string::npos);
  EXPECT_EQ(output_.find("-Exists"), std::string::npos) << Tail();
  EXPECT_EQ(Count(output_, " Before 2nd Extractdn "), 1);
  EXPECT_EQ(Count(output_, " Before Final Extractdnn"), 0);
  EXPECT_EQ(Count(output_, " Into extractdn.f"), 2);  // the maps with holes, then the filled maps
  // Eight bodies in each table; no series from the volumes in forecast mode.
  for (const char* prefix : {"Ea_", "Me_", "Ve_", "Ma_", "Ul_", "Sa_", "Sb_", "MS_", "e3_", "m1_", "v2_", "m4_",
                             "uy_", "s1_", "s2_", "mx_"})
    EXPECT_EQ(Files(prefix).size(), 1u) << prefix;
  EXPECT_TRUE(Files("E3_").empty());
  const auto earth = test::ReadLines(dir_ / "work" / Files("e3_").front());
  ASSERT_GT(earth.size(), 10u);
  // Series files are dated as "13-DEC-2026 04:38:48.85".
  EXPECT_TRUE(std::regex_match(earth[0], std::regex("; " + Files("e3_").front() +
                                                    " created on \\d\\d-[A-Z]{3}-\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d\\d")))
      << earth[0];
  EXPECT_FALSE(Files("wsoo").empty());
}

// The headers of the volumes tell the time grid in Carrington time, the map
// time of each file and the lines of sight of the run.
TEST_F(ForecastRun, VolumeHeadersDescribeTheTimeGridAndTheLinesOfSight) {
  const auto files = Files("nv3f");
  ASSERT_GT(files.size(), 2u) << Tail();
  int previousIndex = 0;
  for (const std::string& name : files) {
    const auto h = test::ReadLines(dir_ / "work" / name);
    ASSERT_GT(h.size(), 37u) << name;
    // Volume files are dated as "2026/12/13 04:38:49".
    EXPECT_TRUE(std::regex_match(
        h[0], std::regex("; " + name + " created on \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d")))
        << h[0];
    float X = 0, B = 0, E = 0, start = 0, step = 0, segmentsPerBin = 0;
    int index = 0, nTim = 0, nV = 0, nG = 0, segV = 0, segG = 0;
    std::sscanf(h[6].c_str(), "; Carrington time: %f", &X);
    std::sscanf(h[7].c_str(), "; Carrington limits of array (start/end): %f %f", &B, &E);
    std::sscanf(h[9].c_str(), "; Carrington start time: %f", &start);
    std::sscanf(h[10].c_str(), "; Carrington time resolution: %f", &step);
    ASSERT_EQ(std::sscanf(h[24].c_str(), "; Time index: %d/%d", &index, &nTim), 2) << h[24];
    std::sscanf(h[25].c_str(), "; # Velocity lines of sight: %d", &nV);
    std::sscanf(h[26].c_str(), "; # G-level lines of sight: %d", &nG);
    std::sscanf(h[27].c_str(), "; # Line-of-sight segments for velocity: %d", &segV);
    std::sscanf(h[28].c_str(), "; # Line-of-sight segments for g-level: %d", &segG);
    std::sscanf(h[31].c_str(), "; # segments/bin for velocity: %f", &segmentsPerBin);
    // One-day map times (1/27.2753 rotation), the first within the array
    // range and before the file's time; the file's time within its map time.
    EXPECT_NEAR(step, 1.0f / 27.2753f, 0.002f) << name;
    EXPECT_TRUE(B <= start && start < X) << name << ": " << h[9];
    EXPECT_NEAR(start + static_cast<float>(index - 1) * step, X, 0.6f * step) << name << ": " << h[24];
    EXPECT_GT(index, previousIndex) << name;  // one file per map time
    previousIndex = index;
    EXPECT_EQ(nTim, 32) << name;
    EXPECT_GT(nV, 100) << name;
    EXPECT_GT(nG, 100) << name;
    EXPECT_EQ(segV, 40);
    EXPECT_EQ(segG, 40);
    EXPECT_EQ(h[29], "; Line-of-sight resolution for velocity: 0.05");
    EXPECT_FLOAT_EQ(segmentsPerBin, 1.2f);
  }
}

}  // namespace
}  // namespace scintomo

// Runs the real program through the reconstruction and the products on a
// rotation of synthetic Nagoya observations of a uniform wind (400 km/s,
// g-level 1, i.e. the 1 AU density of the run) and reads the volume files
// back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../output/output_test_util.hpp"

namespace scintomo {
namespace {

namespace fs = std::filesystem;

class ProductsRun : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("scintomo_products_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "dat/nagoya/daily");
    fs::create_directories(dir_ / "work");
    // The example year with every velocity set to 400 km/s and every
    // g-level to 1 (columns 50-54 and 59-66 of the Nagoya records).
    const fs::path example = fs::path(SCINTOMO_SOURCE_DIR) / "examples/data/nagoya/daily/nagoya.2008";
    std::ofstream out(dir_ / "dat/nagoya/daily/nagoya.2008");
    for (std::string line : test::ReadLines(example)) {
      line.replace(49, 5, "  400");
      line.replace(58, 8, " 1.00000");
      out << line << '\n';
    }
    // The main example's answers with two passes and the volumes with holes.
    std::vector<std::string> answers = test::ReadLines(fs::path(SCINTOMO_SOURCE_DIR) / "examples/nagoya_velocity_gLevel.txt");
    answers[1] = "0";                // one pass
    answers[66] = "yes\n\nno";       // 3D files with holes: default intermediate count, no 1/r
    // High-resolution volumes up to 0.2 AU, their densities limited to the
    // cells that at least one line of sight crossed.
    answers[68] = "yes\n\n0.2\nyes\n1\nno\nno";
    std::ofstream a(dir_ / "answers.txt");
    for (const std::string& line : answers) a << line << '\n';
  }
  void TearDown() override { if (!std::getenv("KEEP_PRODUCTS_RUN")) fs::remove_all(dir_); }

  int Run(std::string& output) {
    const fs::path out = dir_ / "output.txt";
    const std::string command = "cd '" + (dir_ / "work").string() + "' && DAT='" + (dir_ / "dat").string() + "' '" +
                                SCINTOMO_EXE + "' < '" + (dir_ / "answers.txt").string() + "' > '" + out.string() +
                                "' 2>&1";
    const int raw = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    output = text.str();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::vector<std::string> Files(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "work"))
      if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(ProductsRun, UniformWindReadsBackFromTheVolumeFiles) {
  std::string output;
  const int status = Run(output);
  ASSERT_EQ(status, 1) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
  EXPECT_NE(output.find("%QUOR2020-S-Stop, program successfully completed"), std::string::npos);
  EXPECT_NE(output.find("Out of write3D_infotd3D"), std::string::npos);

  const auto nv3d = Files("nv3d");
  ASSERT_FALSE(nv3d.empty());
  EXPECT_FALSE(Files("er1_").empty());
  EXPECT_FALSE(Files("er2_").empty());
  EXPECT_TRUE(Files("nv3f").empty());  // not asked for
  const std::string marker = nv3d.front().substr(nv3d.front().size() - 5);
  for (const std::string& name : Files("")) {
    if (name.rfind("nv3", 0) == 0 || name.rfind("er", 0) == 0) {
      EXPECT_EQ(name.substr(name.size() - 5), marker) << name;
    }
  }

  // Every file of the series: its name in its first line and in its header,
  // and the uniform wind at every level.
  for (const std::string& name : nv3d) {
    const auto lines = test::ReadLines(dir_ / "work" / name);
    ASSERT_GT(lines.size(), 38u + 2u * 19u * 31u) << name;
    EXPECT_EQ(lines[0].rfind("; " + name + " created on ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[3], "; File name prefix: nv3d");
    // "nv3d2070.1234_00001": rotation 2070 is the header's Carrington time
    // (table-relative) plus its offset; the fractions agree.
    const int offset = std::stoi(lines[5].substr(std::string("; Carrington offset: ").size()));
    const std::string time = lines[6].substr(std::string("; Carrington time: ").size());
    EXPECT_EQ(std::stoi(time) + offset, std::stoi(name.substr(4, 4))) << lines[6];
    EXPECT_EQ(time.substr(time.find('.')), name.substr(8, 5)) << lines[6];
    EXPECT_EQ(lines[22].rfind("; Dimensions (nLng,nLat,nRad,nTim): 109 19 31 ", 0), 0u) << lines[22];
    EXPECT_EQ(lines[35], "; Rotation counter: " + std::to_string(std::stoi(marker)));
    // The region of interest, one rotation around the file's time, in
    // longitude indices of the array's range (index 1 is its end).
    float B = 0, E = 0, roiBeg = 0, roiEnd = 0;
    std::sscanf(lines[7].c_str(), "; Carrington limits of array (start/end): %f %f", &B, &E);
    std::sscanf(lines[8].c_str(), "; Carrington limits of region of interest (start/end): %f %f", &roiBeg, &roiEnd);
    const int first = static_cast<int>(std::ceil((E - roiEnd) * 108.0f / (E - B))) + 1;
    const int last = static_cast<int>(std::floor((E - roiBeg) * 108.0f / (E - B))) + 1;
    ASSERT_TRUE(first >= 1 && last <= 109 && last - first >= 30) << first << " " << last;
    // "nv3d" volumes keep the holes of the maps: the values present are the
    // wind's, and most of every level is present.
    for (int block = 0; block < 2; ++block) {
      for (int k = 1; k <= 31; ++k) {
        int present = 0;
        for (int rec = (k - 1) * 19; rec < k * 19; ++rec) {
          const std::string& line = lines[static_cast<std::size_t>(37 + block * 19 * 31 + rec)];
          ASSERT_EQ(line.size(), 1090u) << name << " record " << rec;
          for (int i = first; i <= last; ++i) {
            const std::string field = line.substr(static_cast<std::size_t>(10 * (i - 1)), 10);
            if (field == "-9999.9990") continue;
            ++present;
            const double v = std::stod(field);
            if (block == 0) {
              // The map that reproduces observed speeds of 400 km/s lies some
              // 10% above them (the model projects the flow on the line of sight).
              ASSERT_NEAR(v, 420.0, 60.0) << name << " record " << rec << " value " << i;
          } else {
            ASSERT_NEAR(v, 5.0, 0.01) << name << " record " << rec << " value " << i;
          }
          }
        }
        EXPECT_GT(present, 19 * (last - first + 1) / 2) << name << " level " << k;
      }
    }
  }
}

// The values of one block (0 velocity, 1 density) of the T3D volume file
// name at level k, as numbers; the flag value -9999.999 stays as it is.
std::vector<double> Level(const std::vector<std::string>& lines, int nLng, int nLat, int nRad, int block, int k) {
  std::vector<double> v;
  std::size_t start = 0;
  while (start < lines.size() && lines[start].rfind(";", 0) == 0) ++start;
  const std::size_t perLine = lines[start].size() / 10;
  const std::size_t perLevel = (static_cast<std::size_t>(nLng * nLat) + perLine - 1) / perLine;
  const std::size_t first = start + static_cast<std::size_t>(block * nRad + (k - 1)) * perLevel;
  for (std::size_t r = first; r < first + perLevel; ++r)
    for (std::size_t c = 0; c + 10 <= lines[r].size(); c += 10) v.push_back(std::stod(lines[r].substr(c, 10)));
  return v;
}

double ShareAbove(const std::vector<double>& v, double limit) {
  return static_cast<double>(std::count_if(v.begin(), v.end(), [&](double x) { return x > limit; })) /
         static_cast<double>(v.size());
}

// The error volumes hold the crossings and projected weights of the last
// pass: the source surface of every map time's range (three rotations) is
// crossed by lines of sight in a few percent of its cells (some 7%), never a negative count, and the velocity maps
// (carried onto the g-level grid) agree with the density maps, both kinds
// coming from the same Nagoya lines of sight. The high-resolution volumes
// keep a density only where at least one line of sight crossed its source
// cell, and every velocity.
TEST_F(ProductsRun, ErrorVolumesCountCrossingsAndLimitTheHighResolutionDensities) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "whole runs of the program are left to the plain build";
#endif
  std::string output;
  ASSERT_EQ(Run(output), 1) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
  const auto er1 = Files("er1_"), er2 = Files("er2_"), hr = Files("nv3h");
  ASSERT_FALSE(er1.empty());
  ASSERT_EQ(er1.size(), er2.size());
  ASSERT_FALSE(hr.empty());
  for (std::size_t f = 0; f < er1.size(); ++f) {
    const auto crossings = test::ReadLines(dir_ / "work" / er1[f]);
    const auto weights = test::ReadLines(dir_ / "work" / er2[f]);
    const std::vector<double> nV = Level(crossings, 109, 19, 31, 0, 1), nD = Level(crossings, 109, 19, 31, 1, 1);
    const std::vector<double> wD = Level(weights, 109, 19, 31, 1, 1);
    EXPECT_GT(ShareAbove(nD, 0.0), 0.03) << er1[f];
    EXPECT_GT(ShareAbove(nV, 0.0), 0.03) << er1[f];
    EXPECT_GT(ShareAbove(wD, 0.0), 0.03) << er2[f];
    EXPECT_EQ(std::count_if(nD.begin(), nD.end(), [](double x) { return x < 0.0 && x != -9999.999; }), 0);
    EXPECT_NEAR(ShareAbove(nV, 0.0), ShareAbove(nD, 0.0), 0.05) << er1[f];
  }
  std::size_t kept = 0, masked = 0;
  for (std::size_t f = 0; f < hr.size(); f += 8) {
    const auto lines = test::ReadLines(dir_ / "work" / hr[f]);
    const std::vector<double> v = Level(lines, 433, 73, 5, 0, 1), d = Level(lines, 433, 73, 5, 1, 1);
    // The density crossings mask densities, never velocities.
    ASSERT_EQ(v.size(), d.size());
    std::size_t velocityKeptWhereDensityMasked = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
      if (d[i] == -9999.999) {
        ++masked;
        velocityKeptWhereDensityMasked += v[i] != -9999.999;
      } else {
        ++kept;
        EXPECT_NEAR(d[i], 5.0, 0.05) << hr[f];
      }
    }
    EXPECT_GT(velocityKeptWhereDensityMasked, 0u) << hr[f];
  }
  EXPECT_GT(kept, masked / 10) << "kept " << kept << " masked " << masked;
  EXPECT_GT(masked, 0u);
}

}  // namespace
}  // namespace scintomo

// The synthetic observation set: its files pass through the observatories'
// readers with the counts the generator reports, the same seed gives the
// same files whatever the thread count, and an existing file stops it.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/run_end.hpp"
#include "files/lun.hpp"
#include "input/insitu.hpp"
#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "input/read_vips.hpp"
#include "synth/synthetic_run.hpp"
#include "time/earth.hpp"
#include "../input/ips_test_util.hpp"

namespace scintomo::synth {
namespace {

namespace fs = std::filesystem;

const test::CarringtonTable& Table() { return test::CarringtonTable::Get(); }

// Four days from the start of rotation 2070 (May 2008) on a coarse wind grid.
SyntheticSettings SmallSet(const std::string& dir) {
  SyntheticSettings s;
  s.Rotation = 2070;
  s.DaysBefore = 0.0;
  s.DaysAfter = 4.0;
  s.Grid.dPsi = 10.0;
  s.Grid.dLat = 10.0;
  s.Grid.dR = 0.1;
  s.OutDir = dir;
  return s;
}

std::vector<WrittenFile> Make(const SyntheticSettings& s) {
  ::testing::internal::CaptureStdout();
  std::vector<WrittenFile> files = MakeSyntheticSet(s);
  ::testing::internal::GetCapturedStdout();
  return files;
}

int Records(const std::vector<WrittenFile>& files, const std::string& tail) {
  for (const WrittenFile& f : files)
    if (f.path.ends_with(tail)) return f.records;
  return -1;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A window of rotations 2069 to 2072 with no limit on the viewing geometry.
ReadVipsParameters WideWindow(const std::string& cWild) {
  ReadVipsParameters p;
  p.cWild = cWild;
  p.nCar = 2000;
  p.JDCar = Table().JDCar.data();
  p.NCoff = Table().NCoff;
  p.XCbeg = 2069.0f - static_cast<float>(Table().NCoff);
  p.XCend = 2072.0f - static_cast<float>(Table().NCoff);
  p.RR = 0.0698f;
  return p;
}

int ReadIps(IpsReadFn iRead, IpsProcessFn iProcess, const std::string& cWild, const ObservationSet& set) {
  ResetReadVIPS();
  ::testing::internal::CaptureStdout();
  const int n = ReadVIPSn8(iRead, iProcess, WideWindow(cWild), set);
  ::testing::internal::GetCapturedStdout();
  return n;
}

TEST(SyntheticSet, FilesPassThroughTheReadersWithTheReportedCounts) {
  test::ScratchDir dir;
  const std::vector<WrittenFile> files = Make(SmallSet(dir.Path()));
  const int nNagoya = Records(files, "nagoya.2008"), nOoty = Records(files, "ooty.2008");
  const int nAce = Records(files, "swace_2008.hravg");
  ASSERT_GT(nNagoya, 20);
  ASSERT_GT(nOoty, 100);
  EXPECT_EQ(nAce, 96);

  ObservationStorage storage(30000);
  const ObservationSet set = storage.Set();
  ResetNagoyaReader();
  EXPECT_EQ(ReadIps(iReadNagoyan8, iProcessNagoyan8, dir.Path() + "/nagoya/daily/nagoya.????", set), nNagoya);
  // The elongation the reader derives from P's rounded position agrees with
  // P's distance from the Sun.
  for (int i = 1; i <= nNagoya; ++i) {
    const float DP = std::stof(set.cRecord(i).substr(21, 5));
    const double elong = std::asin(std::min(1.0f, DP / set.Dist(i))) * 180.0 / M_PI;
    EXPECT_NEAR(std::fabs(set.Elo(i)), elong, 1.5) << set.cRecord(i);
  }

  ResetOotyReader();
  EXPECT_EQ(ReadIps(iReadOotyn8, iProcessOotyn8, dir.Path() + "/ooty/daily/ooty.????", set), nOoty);
  // The reader's elongation from the source position is the one written.
  for (int i = 1; i <= nOoty; ++i)
    EXPECT_NEAR(std::fabs(set.Elo(i)), std::stof(set.cRecord(i).substr(65, 7)), 0.05) << set.cRecord(i);

  int nAdd = 0;
  ::testing::internal::CaptureStdout();
  ReadACE28_v(dir.Path() + "/insitu/swace_????.hravg", 2000, Table().JDCar.data(),
              2069.0f - static_cast<float>(Table().NCoff), 2072.0f - static_cast<float>(Table().NCoff),
              2000.0f, 1.0f, Table().NCoff, 0.0698f, 0, nAdd, set);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(nAdd, nAce);
}

TEST(SyntheticSet, SameSeedGivesTheSameFilesForAnyThreadCount) {
  test::ScratchDir one, two;
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  const std::vector<WrittenFile> a = Make(SmallSet(one.Path()));
  omp_set_num_threads(2);
  const std::vector<WrittenFile> b = Make(SmallSet(two.Path()));
  omp_set_num_threads(threads);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].records, b[k].records);
    EXPECT_EQ(Contents(a[k].path), Contents(b[k].path)) << a[k].path;
  }
  // Another seed changes the noise of the observations.
  test::ScratchDir three;
  SyntheticSettings other = SmallSet(three.Path());
  other.Seed = 2;
  const std::vector<WrittenFile> c = Make(other);
  EXPECT_NE(Contents(a[0].path), Contents(c[0].path));
}

TEST(SyntheticSet, AnExistingFileStopsBeforeAnythingIsWritten) {
  test::ScratchDir dir;
  fs::create_directories(dir.Path() + "/truth");
  std::ofstream(dir.Path() + "/truth/earth.txt") << "kept\n";
  int status = 0;
  ::testing::internal::CaptureStdout();
  try {
    MakeSyntheticSet(SmallSet(dir.Path()));
  } catch (const RunEnd& end) {
    status = end.status();
  }
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("nothing written"), std::string::npos) << out;
  EXPECT_EQ(Contents(dir.Path() + "/truth/earth.txt"), "kept\n");
  EXPECT_FALSE(fs::exists(dir.Path() + "/nagoya"));
}

}  // namespace
}  // namespace scintomo::synth

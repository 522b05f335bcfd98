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

#include "report/run_end.hpp"
#include "files/lun.hpp"
#include "input/insitu.hpp"
#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "input/read_vips.hpp"
#include "synth/radio_sky.hpp"
#include "synth/synthetic_run.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/extract_position.hpp"
#include "tomography/los_geometry.hpp"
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

// The source of an observation in the catalogue, by the name in its record.
const RadioSource* CatalogueSource(std::string name) {
  name.erase(name.find_last_not_of(' ') + 1);
  for (const RadioSource& s : SourceCatalogue())
    if (s.name == name) return &s;
  return nullptr;
}

// The reconstruction places the point of closest approach of every line of
// sight (the last line-of-sight point, without trace-back) where the
// generator's own geometry puts it: at the same heliographic latitude, the
// same distance from the Sun and the same Carrington variable, on the right
// side of the Sun. A uniform wind cannot show a fault here; a structured one
// would be smeared across the Sun.
TEST(SyntheticSet, ClosestApproachPointsLieWhereTheGeneratorPutThem) {
  test::ScratchDir dir;
  Make(SmallSet(dir.Path()));
  // Ooty records give the source position to the arc second; Nagoya records
  // give P to whole degrees and 0.01 AU, and the line of sight found from P
  // is that of an observer at 1 AU (the Earth is at 1.01 AU in May), which
  // moves P by up to 0.015 AU.
  struct Site {
    IpsReadFn iRead;
    IpsProcessFn iProcess;
    void (*reset)();
    std::string files;
    double tolR, tolDeg;
  };
  const Site sites[] = {
      {iReadOotyn8, iProcessOotyn8, ResetOotyReader, "/ooty/daily/ooty.????", 0.002, 0.2},
      {iReadNagoyan8, iProcessNagoyan8, ResetNagoyaReader, "/nagoya/daily/nagoya.????", 0.02, 1.5},
  };
  for (const Site& site : sites) {
    ObservationStorage storage(3000);
    const ObservationSet set = storage.Set();
    site.reset();
    const int n = ReadIps(site.iRead, site.iProcess, dir.Path() + site.files, set);
    ASSERT_GT(n, 20) << site.files;

    constexpr int nLng = 109, nLat = 19, nRad = 31, nT = 8, nPts = 41;
    Grid<float, 2> XCBE({2, nT});
    for (int k = 1; k <= nT; ++k) {
      XCBE(1, k) = set.XCE(1) - 1.5f;
      XCBE(2, k) = set.XCE(1) + 1.5f;
    }
    const Grid<float, 5> shift({nLng, nLat, nRad, nT, 3}, 0.0f);
    LosStorage losStore(nPts, n), inStore(1, 1);
    const LosPoints los = losStore.Points(n), in = inStore.Points(0);
    MkPostd_in(XCBE.view(), set.Doy(1) - 1.0, set.Doy(n) + 1.0, 366, 0.0698f, 0.1f, 0.05f, nLng, nLat, nRad,
               nT, shift.view(), n, nPts, set, los, 0, in);

    int compared = 0;
    for (int i = 1; i <= n; ++i) {
      if (std::fabs(set.Elo(i)) > 75.0f) continue;  // the last point is not the closest approach
      const RadioSource* source = CatalogueSource(set.cSource(i));
      ASSERT_NE(source, nullptr) << set.cSource(i);
      const SkyGeometry g = GeometryAt(YearDoyToJD(set.iYr(i), set.Doy(i)));
      const Vec3 toSource = SourceDirection(*source, g.iYr, g.Doy);
      const Vec3 P = g.Earth + (-Dot(g.Earth, toSource)) * toSource;
      double PLng = 0.0, PLat = 0.0;
      Direction(g.ToHeliographic(P), PLng, PLat);
      const float XC = XMAP_OBS_POS(set.XCE(i), static_cast<float>(PLng));
      // The generator's heliographic frame is the Carrington frame in which
      // the truth along Earth's path is sampled.
      double ELng = 0.0, ELat = 0.0;
      Direction(g.ToHeliographic(g.Earth), ELng, ELat);
      float pos[3];
      ExtractPositionn8(3, g.iYr, g.Doy, pos);
      EXPECT_NEAR(std::remainder(ELng - pos[0], 360.0), 0.0, 0.05);
      EXPECT_NEAR(ELat, pos[1], 0.05);
      EXPECT_NEAR(los.RPX(nPts, i), Norm(P), site.tolR) << set.cRecord(i);
      EXPECT_NEAR(los.XLAT(nPts, i), PLat, site.tolDeg) << set.cRecord(i);
      EXPECT_NEAR(los.XLONP(nPts, i), XC, site.tolDeg / 360.0) << set.cRecord(i);
      ++compared;
    }
    EXPECT_GT(compared, n / 2) << site.files;
  }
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

// The products of a reconstruction whose time grid has a known property,
// written by the output sequence into a scratch directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../output/output_test_util.hpp"
#include "driver/phase_products.hpp"
#include "driver/reconstruction.hpp"
#include "driver/screening.hpp"
#include "synthetic_rotation.hpp"
#include "time/calendar.hpp"

namespace scintomo {
namespace {

namespace fs = std::filesystem;
using testing_support::MakeSyntheticRotation;
using testing_support::SyntheticRotation;

// A rotation whose middle falls on day 27 of its year: with one-day bins
// beginning 6 hours after UT midnight, the reconstruction's 27 days before
// that day start on 31 December, 18 h, of the previous year, and its first
// bin, half a day earlier, still in that year. The bin times count days of
// that previous year beyond its length.
int RotationWithMiddleOnDay27() {
  std::vector<double> JDCar(kNCar);
  MAP_TZERO(Earth, 1985, 1.0f, 0.01f, kNCar, JDCar.data());
  int y0 = 1985;
  float d0 = 1.0f;
  const int NCoff = N_CARRINGTON(y0, d0);
  for (int rotation = 2000; rotation < 2300; ++rotation) {
    const int xc = rotation - NCoff;
    double mjd = 0.5 * (JDCar[static_cast<std::size_t>(xc - 1)] + JDCar[static_cast<std::size_t>(xc)]) - 2400000.5;
    int year = 0;
    double doy = 0.0, yr = 0.0;
    Julian8(11, year, doy, mjd, yr);
    if (std::lround(doy) == 27) return rotation;
  }
  return 0;
}

// The volume files and the Earth series of such a grid: every output time
// lies in the reference year of the grid's day count, so Earth stands where
// the maps are, and the volumes of the rotation are written.
TEST(ProductsSteps, GridStartingAtTheYearEndPlacesEarthInItsReferenceYear) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "whole reconstructions are left to the plain build";
#endif
  const int rotation = RotationWithMiddleOnDay27();
  ASSERT_NE(rotation, 0);
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 0, rotation, 6);
  Workspace& w = *r.w;
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  const std::string screening = testing::internal::GetCapturedStdout();
  ASSERT_GT(s.G.XCINTD[0], s.G.nDaysYr) << screening.substr(0, 3000);  // days counted beyond the year end
  ASSERT_NE(s.G.IYR[0], s.G.IYRB);  // the first bin's own year is the next one

  RunParameters& p = r.p;
  p.BWRITE3D_HR = p.BMAGNETIC = p.BWRERR = false;
  p.IONEOR1 = 0;  // the volumes with holes, one per map time
  p.NHOLES = 0;
  const fs::path dir = fs::temp_directory_path() / ("scintomo_products_year_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  testing::internal::CaptureStdout();
  Reconstruct(p, w, s);
  WriteProducts(p, w, s);
  testing::internal::GetCapturedStdout();
  fs::current_path(here);

  int volumes = 0, valid = 0, records = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("nv3d", 0) == 0) ++volumes;
    if (name.rfind("E3_", 0) != 0) continue;
    for (const std::string& line : test::ReadLines(e.path())) {
      if (line.empty() || line[0] == ';') continue;
      ++records;
      valid += std::stod(line.substr(line.size() - 9)) != -9999.999;
    }
  }
  if (!std::getenv("KEEP_PRODUCTS_RUN")) fs::remove_all(dir);
  EXPECT_GT(volumes, 0) << "rotation " << rotation;
  EXPECT_GT(records, 0);
  EXPECT_GT(valid, 0) << valid << " of " << records;
}

}  // namespace
}  // namespace scintomo

// The netCDF volume series written beside the text volumes (word
// "netcdf=yes"): named after the first volume only when the run is done,
// never over an existing file, no file under the final name after a write
// error or a run that ends early; and the fields of the CSV body series.
#include <gtest/gtest.h>
#include <netcdf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "numerics/bad_values.hpp"
#include "output/netcdf_series.hpp"
#include "output/series_csv.hpp"
#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"
#include "output/t3d_write.hpp"

#include "output_test_util.hpp"

namespace scintomo {
namespace {

namespace fs = std::filesystem;
using test::Captured;

class NetcdfSeries : public testing::Test {
 protected:
  void SetUp() override {
    T3DRecordReset();
    T3DMarkerReset();
    T3D_set_mode(30, 1);
    T3DGlobal g;
    g.nIter = 1;
    g.iIter = 2;  // no iteration suffix
    g.XCstart = 1884.5f;
    g.dXC = 0.25f;
    g.RR = 0.1f;
    g.dR = 0.1f;
    g.nLng = 3;
    g.nLat = 2;
    g.nRad = 2;
    g.nTim = 5;
    T3D_fill_global(g);
    NetcdfRequest({"nagoya=x", "netcdf=yes"});
  }
  void TearDown() override {
    NetcdfAbandonSeries();
    NetcdfRequest({});
    T3DRecordReset();
    T3DMarkerReset();
  }
  // Volume i (0, 1, ...) of the 3 x 2 x 2 grid at Carrington time 1885.05 + 0.25 i:
  // velocity 400 + i + the point's index, one bad density; returns the text file.
  static std::string WriteVolume(int i, const std::string& cPrefix = "nv3d") {
    T3D_fill_time(i + 1, 1885.05f + 0.25f * static_cast<float>(i), 1884.0f, 1887.0f, 1884.55f, 1885.55f);
    std::vector<float> v(12), d(12, 5.0f), vm(6, 400.0f), dm(6, 5.0f);
    for (std::size_t n = 0; n < v.size(); ++n) v[n] = 400.0f + static_cast<float>(i) + static_cast<float>(n);
    d[7] = BadR4();
    std::string prefix = cPrefix, file;
    Captured([&] { T3D_write_nv(prefix, vm, dm, v, d, {}, file); });
    return file;
  }
};

TEST_F(NetcdfSeries, SeriesGetsTheNameOfItsFirstVolumeWhenTheRunIsDone) {
  test::ScratchCwd dir;
  const std::string first = WriteVolume(0);
  WriteVolume(1);
  EXPECT_TRUE(fs::exists(first + ".nc.part"));
  EXPECT_FALSE(fs::exists(first + ".nc"));  // a series in progress never looks complete
  Captured([] { NetcdfFinishSeries(); });
  ASSERT_TRUE(fs::exists(first + ".nc"));
  EXPECT_FALSE(fs::exists(first + ".nc.part"));
  EXPECT_EQ(nRefusedOutputs(), 0);

  int nc = -1, var = -1, dim = -1;
  ASSERT_EQ(nc_open((first + ".nc").c_str(), NC_NOWRITE, &nc), NC_NOERR);
  std::size_t nTime = 0;
  ASSERT_EQ(nc_inq_dimid(nc, "time", &dim), NC_NOERR);
  ASSERT_EQ(nc_inq_dimlen(nc, dim, &nTime), NC_NOERR);
  EXPECT_EQ(nTime, 2u);
  std::vector<float> density(24), velocity(24);
  ASSERT_EQ(nc_inq_varid(nc, "density", &var), NC_NOERR);
  ASSERT_EQ(nc_get_var_float(nc, var, density.data()), NC_NOERR);
  ASSERT_EQ(nc_inq_varid(nc, "velocity", &var), NC_NOERR);
  ASSERT_EQ(nc_get_var_float(nc, var, velocity.data()), NC_NOERR);
  EXPECT_EQ(velocity[12 + 11], 412.0f);  // second volume, last point: longitude fastest as in the text
  EXPECT_TRUE(IsBad(density[7]));        // the bad value is the fill value
  EXPECT_EQ(density[6], 5.0f);
  std::vector<double> carrington(2);
  ASSERT_EQ(nc_inq_varid(nc, "carrington_time", &var), NC_NOERR);
  ASSERT_EQ(nc_get_var_double(nc, var, carrington.data()), NC_NOERR);
  EXPECT_NEAR(carrington[1], 1885.30, 1e-4);
  char command[256] = {};
  ASSERT_EQ(nc_get_att_text(nc, NC_GLOBAL, "command_line", command), NC_NOERR);
  EXPECT_STREQ(command, "nagoya=x netcdf=yes");
  nc_close(nc);
}

TEST_F(NetcdfSeries, AnExistingFileIsNeverWrittenOver) {
  // Found when the series begins, and turning up while it is written.
  for (const bool early : {true, false}) {
    test::ScratchCwd dir;
    T3DMarkerReset();
    WriteVolume(0);  // the run's marker is 1 from here on
    const std::string name = "nv3f1885.0500_00001.nc";
    if (early) test::WriteFile(name, "someone else's");
    const std::string first = WriteVolume(0, "nv3f");
    ASSERT_EQ(first + ".nc", name);
    if (!early) test::WriteFile(name, "someone else's");
    const std::string said = Captured([] { NetcdfFinishSeries(); });
    EXPECT_EQ(test::ReadFile(name), "someone else's") << early;
    EXPECT_EQ(nRefusedOutputs(), 1) << early;
    EXPECT_TRUE(fs::exists("nv3d1885.0500_00001.nc"));
    if (early) EXPECT_FALSE(fs::exists(name + ".part"));
    else EXPECT_NE(said.find("File exists"), std::string::npos) << said;
  }
}

TEST_F(NetcdfSeries, WithoutTheWordNoSeriesIsWritten) {
  test::ScratchCwd dir;
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"netcdf=no"}, {"netcdf=maybe"}, {"netcdf"}}) {
    const std::string said = Captured([&] { NetcdfRequest(words); });
    EXPECT_FALSE(bNetcdfRequested());
    EXPECT_EQ(said.find("takes yes or no") != std::string::npos, words == std::vector<std::string>{"netcdf=maybe"});
  }
  const std::string first = WriteVolume(0);
  Captured([] { NetcdfFinishSeries(); });
  EXPECT_EQ(dir.Files(), std::vector<std::string>{first});
}

// In a child process: volumes of incompressible values written under a file
// size limit (the write fails), or a run that stops before its end.
enum class Ending { WriteFails, KilledPartWay };
int ChildRun(Ending ending) {
  std::signal(SIGXFSZ, SIG_IGN);
  if (ending == Ending::WriteFails) {
    const rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  }
  T3DGlobal g;
  g.nLng = 60, g.nLat = 40, g.nRad = 10, g.nTim = 5, g.RR = 0.1f, g.dR = 0.1f;
  T3D_fill_global(g);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(300.0f, 800.0f);
  std::vector<float> v(24000), d(24000);
  const std::vector<std::string> header = {"T3D_header, v1.04 FOR"};
  for (int i = 0; i < 4; ++i) {
    for (float& x : v) x = value(random);
    for (float& x : d) x = value(random);
    T3D_fill_time(i + 1, 1885.05f + 0.25f * static_cast<float>(i), 1884.0f, 1887.0f, 1884.55f, 1885.55f);
    const std::span<float> volumes[2] = {v, d};
    NetcdfAddVolume(VolumeContent::VelocityDensity, "nv3h", "nv3h1885.0500_00001", header, volumes, {});
  }
  if (ending == Ending::KilledPartWay) ::_exit(0);
  NetcdfFinishSeries();
  return nRefusedOutputs() == 1 ? 0 : 11;
}

TEST_F(NetcdfSeries, NoFileUnderTheFinalNameAfterAWriteErrorOrAnEarlyEnd) {
  for (const Ending ending : {Ending::WriteFails, Ending::KilledPartWay}) {
    test::ScratchCwd dir;
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::freopen("said.txt", "w", stdout);
      const int status = ChildRun(ending);
      std::fflush(stdout);
      ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << static_cast<int>(ending);
    EXPECT_FALSE(fs::exists("nv3h1885.0500_00001.nc"));
    std::string said = test::ReadFile("said.txt");
    std::erase(said, '\n');
    if (ending == Ending::WriteFails) {
      // Reported with the library's reason; nothing of the series remains.
      EXPECT_NE(said.find("failed: NetCDF"), std::string::npos) << said;
      EXPECT_EQ(dir.Files(), std::vector<std::string>{"said.txt"});
    } else {
      EXPECT_TRUE(fs::exists("nv3h1885.0500_00001.nc.part"));  // only the partial name
    }
  }
}

TEST(SeriesCsvFields, TimesAndMissingValuesAsTheTextShowsThem) {
  const struct {
    int year;
    double doy;
    const char* iso;
  } times[] = {{2008, 128.25, "2008-05-07T06:00:00Z"},
               {2008, 366.9999999, "2009-01-01T00:00:00Z"},  // rounds into the next year
               {2007, 365.5, "2007-12-31T12:00:00Z"},
               {2008, 60.0, "2008-02-29T00:00:00Z"},
               {2009, 0.5, "2008-12-31T12:00:00Z"}};         // a day count continued backwards
  for (const auto& c : times) EXPECT_EQ(series::IsoTime(c.year, c.doy), c.iso) << c.doy;
  EXPECT_EQ(series::CsvField(401.23449f, 9), "401.234");
  EXPECT_EQ(series::CsvField(BadR4(), 9), "");
  EXPECT_EQ(series::CsvField(-9999.999f, 9), "");
  EXPECT_EQ(series::CsvField(-12345.0f, 9), "");  // the text shows the missing value
  EXPECT_EQ(series::CsvField(1.0e9f, 9), "");
  EXPECT_EQ(series::CsvField(-1.5f, 7), "-1.500");
}

}  // namespace
}  // namespace scintomo

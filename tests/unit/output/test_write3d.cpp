#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "console/text.hpp"
#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "series_test_util.hpp"

namespace scintomo {
namespace {

using test::Captured;
using test::ReadLines;
using test::ScratchCwd;
using test::SeriesCase;

class Write3DTest : public testing::Test {
 protected:
  void SetUp() override {
    T3DRecordReset();
    T3DMarkerReset();
    T3D_set_mode(30, 1);
  }
  void TearDown() override {
    T3DRecordReset();
    T3DMarkerReset();
  }
};

TEST_F(Write3DTest, UniformWindReadsBackAtEveryLevel) {
  ScratchCwd cwd;
  SeriesCase c;
  SeriesVolume out = c.Volume();
  Captured([&] { Write3D_infotd3D(c.Input(0, "nv3d", 3), out, c.InTime()); });
  EXPECT_EQ(out.first, 1);
  EXPECT_EQ(out.last, 24);
  const auto files = cwd.Files();
  ASSERT_EQ(files.size(), 24u);
  for (int k = 1; k <= c.nRad; ++k) {
    const float r = 0.1f + 0.1f * static_cast<float>(k - 1);
    for (int n = 1; n <= c.nLng; n += 6) {
      EXPECT_FLOAT_EQ(out.V3D(n, 3, k), 400.0f);
      EXPECT_NEAR(out.D3D(n, 3, k), 5.0f, 1e-5f);                   // normalised to 1 AU
      EXPECT_NEAR(c.D3DT(n, 3, k, 7), 5.0f / (r * r), 1e-3f);       // with the fall-off
      EXPECT_EQ(c.XC3DT(1, n, 2, k, 7), -0.01f);
      EXPECT_EQ(c.XC3DT(3, n, 2, k, 7), c.XC3DT(1, n, 2, k, 7));   // component 3 is component 1
      EXPECT_EQ(c.XC3DT(2, n, 2, k, 7), 0.0f);
    }
  }
  // The file of output time 1: name, header and values.
  const std::string name = "nv3d" + cXCvarFormat(1757, c.X(1, 3)) + "_00001";
  ASSERT_EQ(files.front(), name);
  const auto lines = ReadLines(name);
  EXPECT_EQ(lines[6], "; Carrington time: " + cXCvarFormat(0, c.X(1, 3)));
  EXPECT_EQ(lines[22], "; Dimensions (nLng,nLat,nRad,nTim): 13 5 6 6");
  EXPECT_EQ(lines[23], "; Iteration: 10/9");  // no iteration suffix: 10 > 9
  EXPECT_EQ(lines[34], "; Power for radial normalization: 0.0 2.0");
  const std::string v(13 * 10, ' ');
  std::string velocity, density;
  for (int i = 0; i < 13; ++i) velocity += "  400.0000", density += "    5.0000";
  for (int rec = 0; rec < c.nLat * c.nRad; ++rec) {
    EXPECT_EQ(lines[static_cast<std::size_t>(37 + rec)], velocity);
    EXPECT_EQ(lines[static_cast<std::size_t>(37 + 30 + rec)], density);
  }
}

TEST_F(Write3DTest, OutputTimesAtTheWindowEdgesAndWithoutSubSteps) {
  ScratchCwd cwd;
  SeriesCase c;
  // Bin 2: its first output time lies exactly at B + 1; bin 3: at B + 2.
  c.XCBE(1, 2) = c.X(5, 3) - 1.0f;
  c.XCBE(2, 2) = c.XCBE(1, 2) + 3.0f;
  c.XCBE(1, 3) = c.X(9, 3) - 2.0f;
  c.XCBE(2, 3) = c.XCBE(1, 3) + 3.0f;
  ASSERT_EQ(c.XCBE(1, 2) + 1.0f, c.X(5, 3));
  ASSERT_EQ(c.XCBE(1, 3) + 2.0f, c.X(9, 3));
  SeriesVolume out = c.Volume();
  Captured([&] { Write3D_infotd3D(c.Input(-2, "nv3d", 3), out, c.InTime()); });
  EXPECT_TRUE(cwd.Files().empty());  // iMode < 0: no files
  EXPECT_TRUE(IsBad(c.V3DT(1, 1, 1, 5)));     // exactly B + 1: no volume
  EXPECT_FALSE(IsBad(c.V3DT(1, 1, 1, 6)));
  EXPECT_EQ(c.TT3D[4], c.X(5, 3));            // but a time in the window
  for (int m = 9; m <= 12; ++m) EXPECT_TRUE(IsBad(c.V3DT(1, 1, 1, m))) << m;  // from B + 2 on
  EXPECT_TRUE(IsBad(c.TT3D[8]));
  EXPECT_FLOAT_EQ(out.V3D(1, 1, 1), 400.0f);  // the arrays are filled all the same

  // nSub = 0: one output time per bin, at the bin start.
  c = SeriesCase();
  out = c.Volume();
  Captured([&] { Write3D_infotd3D(c.Input(-2, "nv3d", 0), out, c.InTime()); });
  EXPECT_EQ(out.first, 1);
  EXPECT_EQ(out.last, 6);
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(c.TT3D[static_cast<std::size_t>(m - 1)], c.X((m - 1) * 4 + 1, 3));
}

TEST_F(Write3DTest, BadSourceDensityGivesTheFlagWhileVelocityStays) {
  ScratchCwd cwd;
  SeriesCase c;
  for (float& d : std::span<float>(c.DMAP.data(), c.DMAP.size())) d = BadR4();
  SeriesVolume out = c.Volume();
  Captured([&] { Write3D_infotd3Dm(c.Input(0, "nv3o", 0), out); });
  EXPECT_TRUE(IsBad(out.D3D(4, 2, 3)));
  EXPECT_FLOAT_EQ(out.V3D(4, 2, 3), 400.0f);
  const auto lines = ReadLines(cwd.Files().front());
  EXPECT_EQ(lines[37].substr(0, 20), "  400.0000  400.0000");
  EXPECT_EQ(lines[37 + 30].substr(0, 20), "-9999.9990-9999.9990");
}

TEST_F(Write3DTest, PlainDensityAndNullPrefix) {
  ScratchCwd cwd;
  SeriesCase c;
  SeriesVolume out = c.Volume();
  Captured([&] { Write3D_infotd3Dm(c.Input(-2, "er1_", 0), out); });
  EXPECT_NEAR(out.D3D(1, 1, 2), 500.0f, 1e-3f);  // fD * D0, no RRS^2
  T3D_set(18, 7.0f);
  Captured([&] { Write3D_infotd3Dmm(c.Input(0, "null", 1), out, c.InTime()); });
  EXPECT_TRUE(cwd.Files().empty());
  float slot18 = 0.0f;
  T3D_get(18, 1, &slot18);
  EXPECT_EQ(slot18, 7.0f);  // the record is left alone
  EXPECT_FLOAT_EQ(c.V3DT(2, 2, 2, 3), 400.0f);
}

// The shifts of the points are kept only for the magnetic field: a series
// without them gives the same velocities, densities and times, and leaves
// the shift array alone.
TEST_F(Write3DTest, SeriesWithoutShiftsHasTheSameVolumesInTime) {
  SeriesCase kept, dropped;
  SeriesVolume outKept = kept.Volume(), outDropped = dropped.Volume();
  std::ranges::fill(dropped.XC3DT.flat(), 7.0f);
  SeriesInTime withoutShifts = dropped.InTime();
  withoutShifts.XC3DT = View<float, 5>();
  Captured([&] { Write3D_infotd3Dmm(kept.Input(0, "null", 3), outKept, kept.InTime()); });
  Captured([&] { Write3D_infotd3Dmm(dropped.Input(0, "null", 3), outDropped, withoutShifts); });
  EXPECT_EQ(outDropped.first, outKept.first);
  EXPECT_EQ(outDropped.last, outKept.last);
  EXPECT_EQ(std::memcmp(dropped.TT3D.data(), kept.TT3D.data(), kept.TT3D.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(dropped.V3DT.data(), kept.V3DT.data(), kept.V3DT.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(dropped.D3DT.data(), kept.D3DT.data(), kept.D3DT.size() * sizeof(float)), 0);
  EXPECT_TRUE(std::ranges::all_of(dropped.XC3DT.flat(), [](float x) { return x == 7.0f; }));
  EXPECT_FALSE(IsBad(kept.XC3DT.flat()[0]));  // the first point of the first volume, which is computed
}

TEST_F(Write3DTest, FarDistanceScalingBeyondLevelEleven) {
  SeriesCase c;
  c.DMAP = Grid<float, 3>({c.nLng, c.nLat, c.nTim}, 500.0f);
  SeriesInput in = c.Input(-1, "nv3d", 0);
  // Levels 12 and more need a deeper grid: 13 levels.
  Grid<float, 5> shift({c.nLng, c.nLat, 13, c.nTim, 3});
  Grid<float, 4> ones({c.nLng, c.nLat, 13, c.nTim}, 1.0f);
  Grid<float, 3> v3d({c.nLng, c.nLat, 13}), d3d({c.nLng, c.nLat, 13});
  in.nRad = 13;
  in.XCSHIFT = shift.view();
  in.DVFACT = ones.view();
  in.DDFACT = ones.view();
  SeriesVolume out = c.Volume();
  out.V3D = View<float, 3>(v3d.data(), {c.nLng, c.nLat, 13});
  out.D3D = View<float, 3>(d3d.data(), {c.nLng, c.nLat, 13});
  Captured([&] { Write3D_infotd3Dm(in, out); });
  EXPECT_FLOAT_EQ(out.D3D(1, 1, 11), 500.0f);  // fD * D0
  EXPECT_FLOAT_EQ(out.D3D(1, 1, 12), 500.0f * 10.0f / 11.0f);
  EXPECT_FLOAT_EQ(out.D3D(1, 1, 13), 500.0f * 10.0f / 12.0f);
}

// The refined grid of the driver's defaults on the small case.
struct HighRes {
  static constexpr int nLngH = 49, nLatH = 17;
  std::vector<float> VMHR = std::vector<float>(nLngH * nLatH), DMHR = VMHR;
  std::vector<float> V3DHR = std::vector<float>(nLngH * nLatH * 21), D3DHR = V3DHR;
  HighResVolume Out() { return {VMHR, DMHR, V3DHR, D3DHR}; }
};

HighResInput DefaultHighRes(const SeriesCase& c, int kFirst, int kLast) {
  HighResInput hr;
  hr.kFirst = kFirst;
  hr.kLast = kLast;
  hr.H = c.X(1, 0) - 0.5f + 0.05f;  // volumes from the second day or so
  hr.NC = 0;
  return hr;
}

TEST_F(Write3DTest, HighResolutionFromAFirstLevelAboveOne) {
  ScratchCwd cwd;
  SeriesCase c;
  c.DMAP = Grid<float, 3>({c.nLng, c.nLat, c.nTim}, 5.0f);  // already at 1 AU
  HighRes h;
  SeriesInput in = c.Input(0, "nv3b", 3);
  const std::string said = Captured([&] { Write3D_infotd3Dm_hr(in, DefaultHighRes(c, 3, 5), h.Out()); });
  EXPECT_NE(said.find(" Calculating 3D file 1 at XCtim ="), std::string::npos) << said.substr(0, 300);
  const auto files = cwd.Files();
  ASSERT_FALSE(files.empty());
  const auto lines = ReadLines(files.front());
  EXPECT_EQ(lines[13], "; Radial reference distance (AU): 0.3");
  EXPECT_EQ(lines[14], "; Radial resolution (AU): 0.025");
  EXPECT_EQ(lines[22], "; Dimensions (nLng,nLat,nRad,nTim): 49 17 9 6");
  // 17 x 9 records per volume, then the maps.
  ASSERT_EQ(lines.size(), 37u + 2u * 17u * 9u + 1u + 2u * 17u);
  for (std::size_t i = 37; i < lines.size(); ++i) {
    if (lines[i][0] == ';') continue;
    EXPECT_EQ(lines[i].find("-9999.9990"), std::string::npos) << i;  // every entry computed
  }
  EXPECT_FLOAT_EQ(h.V3DHR[49 * 17 * 8 + 5], 400.0f);
  EXPECT_FLOAT_EQ(h.D3DHR[49 * 17 * 8 + 5], 5.0f);
  EXPECT_FLOAT_EQ(h.VMHR[100], 400.0f);  // the source-surface maps are computed too
}

TEST_F(Write3DTest, HighResolutionMasksByCrossingCounts) {
  SeriesCase c;
  Grid<float, 3> crossingsD({c.nLng, c.nLat, c.nTim}, 10.0f), crossingsV({c.nLng, c.nLat, c.nTim}, 10.0f);
  for (int n = 1; n <= c.nTim; ++n) crossingsV(7, 3, n) = 0.0f;  // an uncovered source point
  HighRes h;
  HighResInput hr = DefaultHighRes(c, 1, 2);
  hr.ANMAPD = crossingsD.view();
  hr.ANMAPVG = crossingsV.view();
  hr.BVVERER = true;
  hr.ERVLOS = 1.0f;
  hr.ERDLOS = 1.0f;
  hr.BDDENER = true;
  SeriesInput in = c.Input(-2, "nv3h", 3);
  // No shift and one longitude range for all maps: the source point of a
  // refined node is the coarse node itself.
  for (int n = 2; n <= c.nTim; ++n) c.XCBE(1, n) = c.XCBE(1, 1), c.XCBE(2, n) = c.XCBE(2, 1);
  for (int l = 1; l <= c.nLng; ++l)
    for (int j = 1; j <= c.nLat; ++j)
      for (int k = 1; k <= c.nRad; ++k)
        for (int n = 1; n <= c.nTim; ++n) c.XCSHIFT(l, j, k, n, 1) = c.XCSHIFT(l, j, k, n, 3) = 0.0f;
  Captured([&] { Write3D_infotd3Dm_hr(in, hr, h.Out()); });
  // Refined longitude 25 and latitude 9 sit on coarse node (7, 3).
  const std::size_t node = 8 * 49 + 24;
  EXPECT_TRUE(IsBad(h.VMHR[node]));
  EXPECT_FALSE(IsBad(h.DMHR[node]));  // BDVERER is off
  EXPECT_FLOAT_EQ(h.VMHR[node + 2], 400.0f);
}

TEST_F(Write3DTest, HighResolutionIsTheSameForAnyThreadCount) {
  SeriesCase c;
  // A varied wind so that the comparison means something.
  for (int l = 1; l <= c.nLng; ++l)
    for (int j = 1; j <= c.nLat; ++j)
      for (int n = 1; n <= c.nTim; ++n) {
        c.VMAP(l, j, n) = 300.0f + 13.7f * static_cast<float>(l * j % 11) + static_cast<float>(n);
        c.DMAP(l, j, n) = 3.0f + 0.37f * static_cast<float>((l + 2 * j) % 7);
      }
  HighRes one, two;
  const SeriesInput in = c.Input(-2, "nv3h", 3);
  const HighResInput hr = DefaultHighRes(c, 1, 6);
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  Captured([&] { Write3D_infotd3Dm_hr(in, hr, one.Out()); });
  omp_set_num_threads(2);
  Captured([&] { Write3D_infotd3Dm_hr(in, hr, two.Out()); });
  omp_set_num_threads(saved);
  EXPECT_EQ(std::memcmp(one.V3DHR.data(), two.V3DHR.data(), one.V3DHR.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(one.D3DHR.data(), two.D3DHR.data(), one.D3DHR.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(one.VMHR.data(), two.VMHR.data(), one.VMHR.size() * sizeof(float)), 0);
}

// Every file's header names the time grid in Carrington time (start and step
// of the map times, as the header labels say) and the map time the file
// belongs to, for the map-grid series and the high-resolution series alike.
TEST_F(Write3DTest, HeaderGivesTheTimeGridInCarringtonTimeAndTheFilesMapTime) {
  SeriesCase c;
  const float X1 = XMAP_SC_POS8(Earth8, 2008, 102.5, 2000, c.JDCar.data());
  const float X2 = XMAP_SC_POS8(Earth8, 2008, 127.5, 2000, c.JDCar.data());
  const std::string start = "; Carrington start time: " + cXCvarFormat(0, X1);
  const std::string step = "; Carrington time resolution: " + cFlt2Str((X2 - X1) / 5.0f, 6);
  const int nSub = 3;
  for (const bool highRes : {false, true}) {
    SCOPED_TRACE(highRes ? "high resolution" : "map grid");
    ScratchCwd cwd;
    SeriesVolume out = c.Volume();
    HighRes h;
    Captured([&] {
      if (highRes)
        Write3D_infotd3Dm_hr(c.Input(0, "nv3h", nSub), DefaultHighRes(c, 1, 2), h.Out());
      else
        Write3D_infotd3D(c.Input(0, "nv3d", nSub), out, c.InTime());
    });
    const auto files = cwd.Files();
    ASSERT_GE(files.size(), 2u);
    std::set<int> bins;
    for (const std::string& name : files) {
      const auto lines = ReadLines(name);
      ASSERT_GT(lines.size(), 24u) << name;
      EXPECT_EQ(lines[9], start) << name;
      EXPECT_EQ(lines[10], step) << name;
      // The file's Carrington time lies in the map time named by its index.
      int index = 0, count = 0;
      ASSERT_EQ(std::sscanf(lines[24].c_str(), "; Time index: %d/%d", &index, &count), 2) << lines[24];
      EXPECT_EQ(count, c.nTim);
      float X = 0;
      ASSERT_EQ(std::sscanf(lines[6].c_str(), "; Carrington time: %f", &X), 1) << lines[6];
      bool inBin = false;
      for (int j = 0; j <= nSub; ++j) inBin = inBin || std::fabs(c.X((index - 1) * (nSub + 1) + j + 1, nSub) - X) < 1e-3f;
      EXPECT_TRUE(inBin) << name << " index " << index;
      bins.insert(index);
    }
    EXPECT_GT(bins.size(), 1u);  // files of different map times carry different indices
  }
}

}  // namespace
}  // namespace scintomo

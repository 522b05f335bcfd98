// The 3D magnetic field: source-surface maps carried along the wind into
// volumes of r^2 B_r and r B_t, one per output time and map source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/say.hpp"
#include "magnetic/write3d_bbtm.hpp"
#include "map_fixtures.hpp"
#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"

namespace scintomo {
namespace {

constexpr int kLng = 37, kLat = 19, kRad = 3, kT = 6;
constexpr float kRRS = 0.06978609f;

// One volume handed to the writer, with the header slots it was written with.
struct Written {
  std::string prefix;
  std::vector<float> BR, BT;
  float slot[49];
};

struct Volumes {
  std::vector<float> XC3DT = std::vector<float>(3 * kLng * kLat * kRad * kT, 0.0f);
  std::vector<float> V3DT = std::vector<float>(kLng * kLat * kRad * kT, kCorotationSpeed1AU);
  std::vector<float> BR2DT = std::vector<float>(kLng * kLat * kT);
  std::vector<float> BR3D = std::vector<float>(kLng * kLat * kRad), BT3D = BR3D;
  float XCBEGG[2] = {69.5f, 72.5f};
  float TT3D[kT] = {BadR4(), 70.6f, 70.8f, 71.0f, 71.2f, BadR4()};

  View<float, 5> xc() { return View<float, 5>(XC3DT.data(), {3, kLng, kLat, kRad, kT}); }
  View<float, 4> v() { return View<float, 4>(V3DT.data(), {kLng, kLat, kRad, kT}); }

  std::vector<Written> Run(const MagneticSources& src, int iFirst, int iLast) {
    std::vector<Written> out;
    MagneticVolumeWriter write = [&](const std::string& prefix, View<float, 3> BR, View<float, 3> BT) {
      Written w{prefix, {BR.data(), BR.data() + BR.size()}, {BT.data(), BT.data() + BT.size()}, {}};
      T3D_get(1, 48, w.slot + 1);
      out.push_back(std::move(w));
    };
    testing::internal::CaptureStdout();
    Write3D_bbtm(src, View<const float, 2>(XCBEGG, {2, 1}), iFirst, iLast, TT3D, xc(), v(),
                 View<float, 3>(BR2DT.data(), {kLng, kLat, kT}),
                 View<float, 3>(BR3D.data(), {kLng, kLat, kRad}),
                 View<float, 3>(BT3D.data(), {kLng, kLat, kRad}), write);
    log = testing::internal::GetCapturedStdout();
    return out;
  }
  std::string log;
};

float At(const std::vector<float>& a, int i, int j, int k) {
  return a[static_cast<std::size_t>(((k - 1) * kLat + (j - 1)) * kLng + (i - 1))];
}

// NOAA NSO maps of rotations 2070..2073 (centres 69.848 .. 72.848).
MagneticSources NsoOnly(const test::TempDir& dir) {
  for (int N = 2070; N <= 2073; ++N)
    test::WriteTextMap(dir.path() + "nso" + std::to_string(N) + "_360.dat", N,
                       test::TiltedDipole(20, 60));
  MagneticSources src;
  src.CWILD[2] = dir.path() + "nso*.dat";
  return src;
}

TEST(Write3DBbtm, OnlyTheConfiguredSourceWritesAndTheFieldFollowsTheWind) {
  test::TempDir dir;
  const MagneticSources src = NsoOnly(dir);
  test::SetT3DGrid(kLng, kLat, kRad, 2000, kRRS);
  T3D_iset(8, 9);
  Volumes vol;
  auto xc = vol.xc();
  auto v = vol.v();
  const int m = 3;  // the second usable output time
  // (5, 10, 2): departure earlier than every usable time
  for (int c : {1, 3}) xc(c, 5, 10, 2, m) = -1.0f;
  v(6, 10, 2, m) = BadR4();               // (6, 10, 2): no wind speed
  v(7, 10, 2, m) = 2.0f * kCorotationSpeed1AU;
  xc(2, 8, kLat, 1, m) = -20.0f;          // the pole point takes the field of 70 deg
  xc(2, 8, 1, 1, m) = 20.0f;

  const std::vector<Written> files = vol.Run(src, 2, 5);
  ASSERT_EQ(files.size(), 4u) << vol.log;
  for (const Written& w : files) EXPECT_EQ(w.prefix, "nson");
  const Written& f = files[m - 2];

  // Header: no iteration suffix, 4 usable times, the time of the file.
  EXPECT_EQ(f.slot[7], 10.0f);
  EXPECT_EQ(f.slot[5], 4.0f);
  EXPECT_EQ(f.slot[9], static_cast<float>(m));
  EXPECT_FLOAT_EQ(f.slot[10], 70.8f);
  EXPECT_FLOAT_EQ(f.slot[14], 70.3f);
  EXPECT_FLOAT_EQ(f.slot[15], 71.3f);
  EXPECT_EQ(f.slot[34], 0.0f);
  EXPECT_EQ(f.slot[35], 1.0f);
  EXPECT_EQ(f.slot[38], 2.0f);
  EXPECT_EQ(f.slot[39], 1.0f);

  // Without a shift the radial field is the map at the grid point times RRS^2.
  const float br = At(f.BR, 1, 10, 1);
  ASSERT_FALSE(IsBad(br));
  EXPECT_FLOAT_EQ(br, vol.BR2DT[static_cast<std::size_t>((m - 2) * kLng * kLat + 9 * kLng)]);
  EXPECT_NEAR(br / (kRRS * kRRS), 1000.0 * test::TiltedDipole(20, 60)(360.0 * 0.5, 0.0), 10.0);
  for (int k = 1; k <= kRad; ++k) EXPECT_EQ(At(f.BR, 1, 10, k), br);  // frozen in: r^2 B_r constant

  // Equator at the corotation speed: B_t = -B_r; twice the speed: half of it.
  EXPECT_FLOAT_EQ(At(f.BT, 1, 10, 1), -br);
  EXPECT_FLOAT_EQ(At(f.BT, 7, 10, 2), -0.5f * At(f.BR, 7, 10, 2));
  // Poles: no tangential field.
  EXPECT_FALSE(IsBad(At(f.BR, 8, kLat, 1)));
  EXPECT_NEAR(At(f.BT, 8, kLat, 1), 0.0f, 1e-6f * std::abs(At(f.BR, 8, kLat, 1)));
  EXPECT_NEAR(At(f.BT, 8, 1, 1), 0.0f, 1e-6f * std::abs(At(f.BR, 8, 1, 1)));
  // Departure outside the usable times, or no wind speed: both bad.
  EXPECT_TRUE(IsBad(At(f.BR, 5, 10, 2)) && IsBad(At(f.BT, 5, 10, 2)));
  EXPECT_TRUE(IsBad(At(f.BR, 6, 10, 2)) && IsBad(At(f.BT, 6, 10, 2)));
  // Without a latitude shift the caps beyond 70 deg have no map values.
  EXPECT_TRUE(IsBad(At(f.BR, 1, kLat, 1)));
}

TEST(Write3DBbtm, RegionOfInterestStaysInsideTheRange) {
  test::TempDir dir;
  const MagneticSources src = NsoOnly(dir);
  test::SetT3DGrid(kLng, kLat, kRad, 2000, kRRS);
  Volumes vol;
  vol.XCBEGG[0] = 70.2f;
  vol.XCBEGG[1] = 71.4f;
  const std::vector<Written> files = vol.Run(src, 2, 5);
  ASSERT_EQ(files.size(), 4u) << vol.log;
  EXPECT_FLOAT_EQ(files[0].slot[14], 70.2f);  // 70.6 - 0.5 before the start
  EXPECT_FLOAT_EQ(files[0].slot[15], 71.2f);
  EXPECT_FLOAT_EQ(files[3].slot[14], 70.4f);  // 71.2 + 0.5 after the end
  EXPECT_FLOAT_EQ(files[3].slot[15], 71.4f);
}

TEST(Write3DBbtm, BadFirstTimeOrNoSourceWritesNothing) {
  test::TempDir dir;
  test::SetT3DGrid(kLng, kLat, kRad, 2000, kRRS);
  Volumes vol;
  EXPECT_TRUE(vol.Run(NsoOnly(dir), 1, 5).empty());
  EXPECT_NE(vol.log.find("%Write3D_bbt-W-time, at index 1 is bad. No magnetic field calculated"),
            std::string::npos)
      << vol.log;
  EXPECT_TRUE(vol.Run(MagneticSources{}, 2, 5).empty());
}

}  // namespace
}  // namespace scintomo

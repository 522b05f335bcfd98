// Interpolation of the 4D cubes and the source maps at line-of-sight points.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "report/run_end.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {
namespace {

constexpr int nLng = 7, nLat = 5, nRad = 4, nT = 3;
constexpr double T1 = 10.0, T2 = 14.0;  // two days per step
constexpr float RRS = 0.2f, dR = 0.1f;

// A field linear in every index reproduces any interior point exactly.
float Linear(float l, float j, float k, float n, int c) {
  return 1.0f + 2.0f * l + 3.0f * j + 5.0f * k + 7.0f * n + 100.0f * static_cast<float>(c);
}

class Interp : public testing::Test {
 protected:
  Interp() : xcbe_({2, nT}), cube_({nLng, nLat, nRad, nT, 2}), map_({nLng, nLat, nT}) {
    for (int n = 1; n <= nT; ++n) {
      xcbe_(1, n) = 50.0f;
      xcbe_(2, n) = 51.5f;  // 0.25 rotation per step
    }
    for (int c = 1; c <= 2; ++c)
      for (int n = 1; n <= nT; ++n)
        for (int k = 1; k <= nRad; ++k)
          for (int j = 1; j <= nLat; ++j)
            for (int l = 1; l <= nLng; ++l)
              cube_(l, j, k, n, c) = Linear(static_cast<float>(l), static_cast<float>(j),
                                            static_cast<float>(k), static_cast<float>(n), c - 1);
    for (int n = 1; n <= nT; ++n)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l)
          map_(l, j, n) = Linear(static_cast<float>(l), static_cast<float>(j), 0.0f,
                                 static_cast<float>(n), 0);
  }
  Grid<float, 2> xcbe_;
  Grid<float, 5> cube_;
  Grid<float, 3> map_;
};

TEST_F(Interp, LinearFieldsAreReproducedAtScatteredPoints) {
  // Index (2.5, 3.5, 2.5, 1.75): XC = 51.5 - 1.5 * 0.25, latitude 22.5, distance 0.35 AU, day 11.5.
  const std::vector<double> T{11.5};
  const std::vector<float> XC{51.125f}, Lat{22.5f}, R{0.35f};
  std::vector<float> out(2);
  Get4DVal(2, xcbe_.view(), T1, T2, RRS, dR, nLng, nLat, nRad, nT, cube_.flat(), 1, T, XC, Lat, R,
           out);
  EXPECT_NEAR(out[0], Linear(2.5f, 3.5f, 2.5f, 1.75f, 0), 1e-3f);
  EXPECT_NEAR(out[1], Linear(2.5f, 3.5f, 2.5f, 1.75f, 1), 1e-3f);
  std::vector<float> one(1);
  Get3DTVal(xcbe_.view(), T1, T2, nLng, nLat, nT, map_.flat(), 1, XC, Lat, T, one);
  EXPECT_NEAR(one[0], Linear(2.5f, 3.5f, 0.0f, 1.75f, 0), 1e-3f);
}

TEST_F(Interp, BadNodesAndPointsFarOutsideGiveBad) {
  std::vector<float> out(2);
  // More than one level below the source surface.
  Get4DValAt(2, xcbe_.view(), T1, T2, RRS, dR, nLng, nLat, nRad, nT, cube_.data(), 11.0, 51.0f,
             0.0f, 0.05f, out.data());
  EXPECT_TRUE(IsBad(out[0]));
  EXPECT_TRUE(IsBad(out[1]));
  // A bad coordinate.
  EXPECT_TRUE(IsBad(Get3DTValAt(xcbe_.view(), T1, T2, nLng, nLat, nT, map_.data(), 51.0f, 0.0f,
                                BadR8())));
  // A bad node next to the point spoils it; exactly on a valid node it does not matter.
  map_(3, 3, 2) = BadR4();
  const float xc3 = 51.5f - 2.0f * 0.25f, xc4 = 51.5f - 3.0f * 0.25f;
  EXPECT_TRUE(IsBad(Get3DTValAt(xcbe_.view(), T1, T2, nLng, nLat, nT, map_.data(),
                                0.5f * (xc3 + xc4), 0.0f, 12.0)));
  EXPECT_FLOAT_EQ(Get3DTValAt(xcbe_.view(), T1, T2, nLng, nLat, nT, map_.data(), xc4, 0.0f, 12.0),
                  map_(4, 3, 2));
}

// Arrays stored for more map times than the count in use (the storage
// maximum instead of the times of the run) would be read at the wrong places:
// the components of a cube lie nLng*nLat*nRad*nT values apart. Every kernel
// that takes the count refuses them with a fatal message, in every build.
TEST_F(Interp, ArraysLaidOutForAnotherTimeCountEndTheRun) {
  const int nTmax = nT + 2;
  Grid<float, 5> tall({nLng, nLat, nRad, nTmax, 2}, 1.0f);
  Grid<float, 3> tallMap({nLng, nLat, nTmax}, 1.0f);
  Grid<float, 2> tallXcbe({2, nTmax}, 50.0f);
  std::vector<double> T{11.0};
  std::vector<float> xc{50.7f}, lat{0.0f}, r{0.35f}, out(2);
  const XcbeView XCBE(xcbe_.data(), {2, nT});
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Array", [&] { Get4DVal(2, XCBE, T1, T2, RRS, dR, nLng, nLat, nRad, nT, tall.flat(), 1, T, xc, lat, r, out); }},
      {"XCBE", [&] { Get4DVal(2, tallXcbe.view(), T1, T2, RRS, dR, nLng, nLat, nRad, nT, cube_.flat(), 1, T, xc, lat, r, out); }},
      {"Map", [&] { Get3DTVal(XCBE, T1, T2, nLng, nLat, nT, tallMap.flat(), 1, xc, lat, T, out); }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      c.call();
    } catch (const RunEnd& end) {
      status = end.status();
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 4) << c.what;
    EXPECT_NE(said.find("-F-Extent, " + std::string(c.what)), std::string::npos) << said;
  }
  // Laid out for the count in use, the same call gives the value.
  Get4DVal(2, XCBE, T1, T2, RRS, dR, nLng, nLat, nRad, nT, cube_.flat(), 1, T, xc, lat, r, out);
  EXPECT_FALSE(IsBad(out[0]));
}

}  // namespace
}  // namespace scintomo

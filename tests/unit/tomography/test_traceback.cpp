#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <omp.h>

#include "report/say.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/traceback.hpp"

namespace scintomo {
namespace {

// A small reconstruction grid: 37 longitudes over 3 rotations (30-degree
// steps), 5 latitudes, daily maps, 0.1 AU levels from 0.1 AU.
struct Kinematics {
  int nLng = 37;
  int nLat = 5;
  int nRad = 11;
  int nT = 12;
  float XCRANGE = 3.0f;
  double T1 = 100.0;
  double T2 = 111.0;
  float RRS = 0.1f;
  float dR = 0.1f;
  float VLL = 100.0f;
  float VUL = 1500.0f;
  float SPEED = 450.0f;
  float CONRV = 40.0f;
  float CONRD = 40.0f;
  Grid<float, 2> XCBE;
  Grid<float, 3> VMAP, DMAPV, DTMP, XLTTMP;
  Grid<float, 5> XCSHIFT;
  Grid<float, 4> DVFACT, DDFACT, VTMP;
  Grid<float, 2> XLTMP, XLTMPT, DTMPT;

  void Allocate() {
    XCBE.resize({2, nT});
    for (int n = 1; n <= nT; ++n) {
      XCBE(1, n) = 1000.0f;
      XCBE(2, n) = 1000.0f + XCRANGE;
    }
    VMAP.resize({nLng, nLat, nT}, 400.0f);
    DMAPV.resize({nLng, nLat, nT}, 10.0f);
    XCSHIFT.resize({nLng, nLat, nRad, nT, 3});
    DVFACT.resize({nLng, nLat, nRad, nT});
    DDFACT.resize({nLng, nLat, nRad, nT});
    VTMP.resize({nLng, nLat, nT, 3});
    DTMP.resize({nLng, nLat, nT});
    XLTTMP.resize({nLng, nT, 5});
    XLTMP.resize({nLng, nT});
    XLTMPT.resize({nLng, nT});
    DTMPT.resize({nLng, nT});
  }
  void Run() {
    MkShiftdn0n(XCBE, T1, T2, XCRANGE, nLng, nLat, nRad, nT, SPEED, VMAP, DMAPV, XCSHIFT, DVFACT,
                DDFACT, RRS, dR, CONRV, CONRD, VLL, VUL, VTMP, DTMP, XLTTMP, XLTMP, XLTMPT, DTMPT);
  }
};

TEST(MkShiftdn0n, UniformWindGivesAnalyticShiftsAndUnitFactors) {
  for (float V : {100.0f, 400.0f, 1500.0f}) {  // the limits are inclusive
    Kinematics kin;
    kin.Allocate();
    std::fill(kin.VMAP.flat().begin(), kin.VMAP.flat().end(), V);
    kin.Run();
    for (int n = 1; n <= kin.nT; ++n) {
      for (int k = 1; k <= kin.nRad; ++k) {
        const float dXC = -static_cast<float>(k - 1) * kTraceA0 * kin.dR / V;
        const float dT = -static_cast<float>(k - 1) * kTraceB0 * kin.dR / V;
        for (int j = 1; j <= kin.nLat; ++j) {
          for (int l = 1; l <= kin.nLng; ++l) {
            ASSERT_NEAR(kin.XCSHIFT(l, j, k, n, 1), dXC, 1e-4f * (1 + std::abs(dXC))) << V << " " << k;
            ASSERT_EQ(kin.XCSHIFT(l, j, k, n, 2), 0.0f);
            ASSERT_NEAR(kin.XCSHIFT(l, j, k, n, 3), dT, 1e-4f * (1 + std::abs(dT))) << V << " " << k;
            ASSERT_NEAR(kin.DVFACT(l, j, k, n), 1.0f, 1e-5f);
            ASSERT_NEAR(kin.DDFACT(l, j, k, n), 1.0f, 0.01f);
          }
        }
      }
    }
    // The top level keeps the velocity.
    const int top = (kin.nRad - 1) % 2 == 1 ? 2 : 1;
    EXPECT_NEAR(kin.VTMP(5, 3, 6, top), V, 1e-3f * V);
  }
}

TEST(MkShiftdn0n, VelocitiesOutsideTheLimitsAreClamped) {
  Kinematics kin;
  kin.nRad = 2;
  kin.Allocate();
  std::fill(kin.VMAP.flat().begin(), kin.VMAP.flat().end(), 3000.0f);
  kin.Run();
  // Wind of VUL: one level step shifts by A0 dR / VUL.
  EXPECT_NEAR(kin.XCSHIFT(10, 3, 2, 6, 1), -kTraceA0 * kin.dR / kin.VUL, 1e-6f);
  EXPECT_EQ(kin.VTMP(10, 3, 6, 1), kin.VUL);
}

TEST(MkShiftdn0n, ZeroLowerLimitWidensTheSearchToTheGrid) {
  Kinematics kin;
  kin.nRad = 3;
  kin.VLL = 0.0f;
  kin.Allocate();
  kin.Run();
  EXPECT_NEAR(kin.XCSHIFT(10, 3, 3, 6, 1), -2 * kTraceA0 * kin.dR / 400.0f, 1e-5f);
  EXPECT_NEAR(kin.DVFACT(10, 3, 3, 6), 1.0f, 1e-5f);
}

// Slow wind (300 km/s) leaves the source surface for the first half of the
// interval, fast wind (750 km/s) after it: the fast wind runs into the slow.
TEST(MkShiftdn0n, FastStreamBehindSlowOneCompresses) {
  Kinematics kin;
  kin.nT = 30;
  kin.T2 = kin.T1 + 29;
  kin.nRad = 21;
  kin.Allocate();
  for (int n = 1; n <= kin.nT; ++n)
    for (int j = 1; j <= kin.nLat; ++j)
      for (int l = 1; l <= kin.nLng; ++l) kin.VMAP(l, j, n) = n <= 12 ? 300.0f : 750.0f;
  kin.Run();

  float ddMax = 0.0f;
  float dvFastMin = 10.0f;
  const int j = 3;
  const int l = 10;
  for (int k = 2; k <= kin.nRad; ++k) {
    for (int n = 1; n <= kin.nT; ++n) {
      ddMax = std::max(ddMax, kin.DDFACT(l, j, k, n));
      // The departure time tells which stream the wind at this node came from.
      const double tNode = kin.T1 + (n - 1);
      const double tStart = tNode + kin.XCSHIFT(l, j, k, n, 3);
      if (tStart > kin.T1 + 13.0) dvFastMin = std::min(dvFastMin, kin.DVFACT(l, j, k, n));
      // Mass flux is conserved along the flow (to the interpolation error).
      ASSERT_NEAR(kin.DVFACT(l, j, k, n) * kin.DDFACT(l, j, k, n), 1.0f, 0.01f);
    }
  }
  EXPECT_GT(ddMax, 1.05f);
  EXPECT_LT(dvFastMin, 0.95f);
  // Far from the interface the winds are undisturbed.
  EXPECT_NEAR(kin.DVFACT(l, j, 2, 3), 1.0f, 1e-4f);
  EXPECT_NEAR(kin.DDFACT(l, j, 2, 3), 1.0f, 1e-4f);
}

// Parcels that meet at a node merge into their mass-weighted mean velocity,
// each parcel weighing with its source density times its density change
// factor. The grid is chosen so that wind of V1 moves exactly one longitude
// step and one time step per level, V1/2 two and V1/3 three: every parcel
// lands on a node, along a diagonal of (longitude, time), and the smoothing
// width is too small to reach a neighbour. On the equator row:
//   level 1: V1/3 with density 3 at (20, 5), V1 with density 1 elsewhere;
//   level 2: at (17, 8) the slow parcel from (20, 5) meets the fast one from
//            (18, 7): (3 V1/3 + 1 V1) / (3 + 1) = V1/2 (a plain mean would
//            give 2 V1/3). Its wind left level 1 at (19, 6) with V1, so its
//            density change factor is V1 / (V1/2) = 2;
//   level 3: at (15, 10) that parcel (density 1 at its source, factor 2)
//            meets the fast one from (16, 9) (density 1, factor 1):
//            (2 V1/2 + 1 V1) / (2 + 1) = 2 V1/3 (without the factor 3 V1/4).
TEST(MkShiftdn0n, MeetingParcelsTakeTheirMassWeightedMeanVelocity) {
  Kinematics kin;
  kin.nLat = 3;
  kin.nRad = 3;
  kin.nT = 16;
  kin.VLL = 10.0f;
  kin.CONRV = 0.01f;
  kin.CONRD = 0.01f;
  const float g = static_cast<float>(kin.nLng - 1) / kin.XCRANGE;  // longitude steps per rotation
  const float V1 = g * 68.22133f * 0.1f;                            // one step per level
  const double dt = 1731.4573 * 0.1 / V1;                           // days per level at V1
  kin.T2 = kin.T1 + (kin.nT - 1) * dt;
  kin.Allocate();
  for (int n = 1; n <= kin.nT; ++n) {
    kin.XCBE(1, n) = 1.0f;
    kin.XCBE(2, n) = 1.0f + kin.XCRANGE;
  }
  for (float& v : kin.VMAP.flat()) v = V1;
  for (float& d : kin.DMAPV.flat()) d = 1.0f;
  const int j = 2;
  kin.VMAP(20, j, 5) = V1 / 3.0f;
  kin.DMAPV(20, j, 5) = 3.0f;
  testing::internal::CaptureStdout();
  kin.Run();
  testing::internal::GetCapturedStdout();
  // Level k + 1 lies in the block that level k did not use: level 2 in block
  // 2, level 3 in block 1.
  EXPECT_NEAR(kin.VTMP(17, j, 8, 2), V1 / 2.0f, 1e-4f * V1);
  EXPECT_NEAR(kin.DDFACT(17, j, 2, 8), 2.0f, 1e-4f);
  EXPECT_NEAR(kin.VTMP(16, j, 9, 2), V1, 1e-4f * V1);
  EXPECT_NEAR(kin.DDFACT(16, j, 2, 9), 1.0f, 1e-4f);
  EXPECT_NEAR(kin.VTMP(15, j, 10, 1), 2.0f * V1 / 3.0f, 1e-4f * V1);
  // Away from the meeting the wind keeps V1.
  EXPECT_NEAR(kin.VTMP(15, j, 5, 1), V1, 1e-4f * V1);
}

TEST(MkShiftdn0n, EmptyMapsOfALevelAreFilledFromTheMiddleOutward) {
  Kinematics kin;
  kin.nT = 8;
  kin.T2 = kin.T1 + 7;
  kin.nRad = 2;
  kin.Allocate();
  // Only map 2 holds wind: the next level receives parcels in maps 2 and 3.
  for (int n = 1; n <= kin.nT; ++n)
    for (int j = 1; j <= kin.nLat; ++j)
      for (int l = 1; l <= kin.nLng; ++l) kin.VMAP(l, j, n) = n == 2 ? 400.0f : BadR4();
  testing::internal::CaptureStdout();
  kin.Run();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Bad middle Vtmp map in MkShift replaced with constant velocity\n"),
            std::string::npos);
  EXPECT_NE(out.find("           2  of           4  bad Vtmp - maps in MkShift at Ht. =           2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("           3  of           3  bad Vtmp + maps in MkShift at Ht. =           2\n"),
            std::string::npos)
      << out;

  // Level 2 velocities are left in VTMP block 2.
  for (int j = 1; j <= kin.nLat; ++j) {
    for (int l = 1; l <= kin.nLng; ++l) {
      for (int n : {4, 5, 6, 7, 8}) ASSERT_EQ(kin.VTMP(l, j, n, 2), kin.SPEED) << n;
      ASSERT_EQ(kin.VTMP(l, j, 1, 2), kin.VTMP(l, j, 2, 2));
      ASSERT_NEAR(kin.VTMP(l, j, 2, 2), 400.0f, 1e-3f);
      // Wind whose source velocity is unknown keeps unit change factors.
      ASSERT_NEAR(kin.XCSHIFT(l, j, 2, 6, 1), -kTraceA0 * kin.dR / kin.SPEED, 1e-6f);
      ASSERT_EQ(kin.DVFACT(l, j, 2, 6), 1.0f);
    }
  }
}

// The latitude rows of a level run on threads, each thread keeping its rows
// from level to level and helping with the others' when its own are done:
// the shifts and change factors are the same bits for one, two and three
// threads (three split the rows in more blocks than the machine has cores).
TEST(MkShiftdn0n, ResultDoesNotDependOnTheThreadCount) {
  const auto run = [](int threads) {
    Kinematics kin;
    kin.nLat = 9;
    kin.nT = 20;
    kin.T2 = kin.T1 + 19;
    kin.Allocate();
    for (int n = 1; n <= kin.nT; ++n)
      for (int j = 1; j <= kin.nLat; ++j)
        for (int l = 1; l <= kin.nLng; ++l) {
          const bool hole = (l * 7 + j * 3 + n * 5) % 11 == 0;
          const float v = 350.0f + 40.0f * static_cast<float>(j) + 250.0f * std::sin(0.4f * static_cast<float>(l + n));
          kin.VMAP(l, j, n) = hole ? BadR4() : v;
          kin.DMAPV(l, j, n) = hole ? BadR4() : 5.0e5f / v;
        }
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    kin.Run();
    omp_set_num_threads(saved);
    return kin;
  };
  const Kinematics one = run(1);
  for (int threads : {2, 3}) {
    const Kinematics many = run(threads);
    ASSERT_EQ(0, std::memcmp(one.XCSHIFT.data(), many.XCSHIFT.data(), one.XCSHIFT.size() * sizeof(float))) << threads;
    ASSERT_EQ(0, std::memcmp(one.DVFACT.data(), many.DVFACT.data(), one.DVFACT.size() * sizeof(float))) << threads;
    ASSERT_EQ(0, std::memcmp(one.DDFACT.data(), many.DDFACT.data(), one.DDFACT.size() * sizeof(float))) << threads;
  }
  // The wind varies: the levels above the first are not a copy of it.
  EXPECT_NE(one.DVFACT(10, 5, one.nRad, 10), 1.0f);
}

TEST(MkShiftdn0n, NoLevelIsFatal) {
  Kinematics kin;
  kin.Allocate();
  kin.nRad = 0;
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    kin.Run();
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%MkShiftd-F-Illegal, reference distance\n");
  EXPECT_EQ(status, 4);
}

TEST(EquatorialConversions, MeansAndInverseRelations) {
  const int nLng = 3, nLat = 5, nT = 2;
  Grid<float, 3> map({nLng, nLat, nT}, BadR4());
  // Rows 2, 3, 4 are the equatorial rows of 5 latitudes.
  map(1, 2, 1) = 300.0f;
  map(2, 3, 2) = 500.0f;
  map(3, 4, 1) = 400.0f;
  map(1, 5, 1) = 9000.0f;  // outside the rows
  float speedEq = -1;
  VelEq3(nLng, nLat, nT, map, speedEq);
  EXPECT_FLOAT_EQ(speedEq, 400.0f);
  float denEq = -1;
  DenEq3(nLng, nLat, nT, map, 2.0f, 2.0f, denEq);
  EXPECT_FLOAT_EQ(denEq, 1600.0f);

  Grid<float, 3> empty({nLng, nLat, nT}, BadR4());
  VelEq3(nLng, nLat, nT, empty, speedEq);
  EXPECT_EQ(speedEq, 0.0f);

  const float V[4] = {400.0f, 800.0f, BadR4(), 0.0f};
  float D[4];
  Mk_V2Dn(4, V, D, 400.0f, 5.0f, 2.0f, 0.5f);
  EXPECT_FLOAT_EQ(D[0], 20.0f);  // 400^2 * 5 * 4 / 400^2
  EXPECT_FLOAT_EQ(D[1], 5.0f);
  EXPECT_TRUE(IsBad(D[2]));
  EXPECT_TRUE(IsBad(D[3]));
  float Vback[4];
  Mk_D2Vn(4, D, Vback, 5.0f, 400.0f, 2.0f, 0.5f);
  EXPECT_FLOAT_EQ(Vback[0], 400.0f);
  EXPECT_FLOAT_EQ(Vback[1], 800.0f);
  EXPECT_TRUE(IsBad(Vback[2]));
  EXPECT_TRUE(IsBad(Vback[3]));
}

}  // namespace
}  // namespace scintomo

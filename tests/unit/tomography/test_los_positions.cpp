// Sampling of the lines of sight and their trace-back to the source surface.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "report/run_end.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {
namespace {

constexpr int nLng = 109, nLat = 19, nRad = 31, nT = 12, nJDCar = 2000, nPts = 41;
constexpr float RRS = 0.1f, dR = 0.1f, dS = 0.05f;
constexpr double kLight = 0.005775534;
constexpr double kDeg = 3.14159265358979 / 180.0;

class LosPositions : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    table_.resize(nJDCar);
    testing::internal::CaptureStdout();
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, nJDCar, table_.data());
    testing::internal::GetCapturedStdout();
  }

  LosPositions()
      : xcbe_({2, nT}), shift_({nLng, nLat, nRad, nT, 3}, 0.0f), obsStore_(8), losStore_(nPts, 6),
        inStore_(1, 2) {
    const float xce = XMAP_SC_POS8(Earth8, 2003, 100.3, nJDCar, table_.data());
    const float mid = std::round(xce * 36.0f) / 36.0f;
    for (int n = 1; n <= nT; ++n) {
      xcbe_(1, n) = mid - 1.5f;
      xcbe_(2, n) = mid + 1.5f;
    }
    obs_ = obsStore_.Set();
  }

  // Observation i at year/day with a line of sight (XLL, XDL) seen from Earth.
  void Observe(int i, int year, double doy, float xll, float xdl) {
    double lng = 0, lat = 0, r = 0;
    SunNewcomb8(0, year, doy, lng, lat, r);
    obs_.iYr(i) = year;
    obs_.Doy(i) = doy;
    obs_.Dist(i) = static_cast<float>(r);
    obs_.XLS(i) = static_cast<float>(lng);
    obs_.XCE(i) = XMAP_SC_POS8(Earth8, year, doy, nJDCar, table_.data());
    obs_.XLL(i) = xll;
    obs_.XDL(i) = xdl;
  }

  void Run(int nObs, int nIn, double T1, double T2, int nDaysYr = 365, LosPositionsKept* kept = nullptr) {
    los_ = losStore_.Points(nObs);
    in_ = inStore_.Points(nIn);
    MkPostd_in(xcbe_.view(), T1, T2, nDaysYr, RRS, dR, dS, nLng, nLat, nRad, nT, shift_.view(),
               nObs, nPts, obs_, los_, nIn, in_, kept);
  }

  // Every per-point array of the lines of sight and the in-situ points.
  std::vector<double> AllPoints() const {
    std::vector<double> all;
    for (const LosPoints* p : {&los_, &in_}) {
      for (double v : p->XCTIM.flat()) all.push_back(v);
      for (double v : p->XCTPR.flat()) all.push_back(v);
      for (const auto* f : {&p->XLONP, &p->XLAT, &p->RPX, &p->XLON, &p->XLPROJ})
        for (float v : f->flat()) all.push_back(v);
      for (const auto* f : {&p->LON, &p->LAT, &p->ITIM})
        for (std::int32_t v : f->flat()) all.push_back(v);
    }
    return all;
  }

  static std::vector<double> table_;
  Grid<float, 2> xcbe_;
  Grid<float, 5> shift_;
  ObservationStorage obsStore_;
  ObservationSet obs_;
  LosStorage losStore_, inStore_;
  LosPoints los_, in_;
};
std::vector<double> LosPositions::table_;

TEST_F(LosPositions, PointsFollowTheLineOfSightAndWithoutShiftsStayPut) {
  Observe(1, 2003, 100.3, 30.0f, 0.0f);    // 30 degrees east of the Sun in the ecliptic
  Observe(2, 2003, 100.6, -60.0f, 20.0f);
  Run(2, 0, 95.0, 106.0);
  for (int i = 1; i <= 2; ++i) {
    const float D = obs_.Dist(i);
    for (int m = 1; m <= nPts; ++m) {
      float s = (static_cast<float>(m) - 0.5f) * dS;
      if (m == nPts)
        s = static_cast<float>(std::cos(obs_.XLL(i) * kDeg) * std::cos(obs_.XDL(i) * kDeg));
      float lon = obs_.XLL(i), lat = obs_.XDL(i), dist = s, e, a;
      int side;
      Point_On_LOS(lon, lat, dist, e, a, side);
      EXPECT_FLOAT_EQ(los_.RPX(m, i), dist * D);
      EXPECT_DOUBLE_EQ(los_.XCTIM(m, i), obs_.Doy(i) - s * D * kLight);
      EXPECT_EQ(los_.XLON(m, i), los_.XLONP(m, i));
      EXPECT_EQ(los_.XLPROJ(m, i), los_.XLAT(m, i));
      EXPECT_EQ(los_.XCTPR(m, i), los_.XCTIM(m, i));
      EXPECT_EQ(los_.ITIM(m, i), NearestTimeIndex(los_.XCTPR(m, i), 95.0, 106.0, nT));
      EXPECT_EQ(los_.LAT(m, i), NearestLatIndex(los_.XLPROJ(m, i), nLat));
      EXPECT_EQ(los_.LON(m, i), NearestLngIndex(los_.XLON(m, i), xcbe_.view(), los_.ITIM(m, i), nLng));
    }
    // The point of closest approach lies at D sin(elongation) from the Sun.
    const double elong = std::acos(std::cos(obs_.XLL(i) * kDeg) * std::cos(obs_.XDL(i) * kDeg));
    EXPECT_NEAR(los_.RPX(nPts, i), D * std::sin(elong), 1e-5);
  }
  // Longitudes near the sub-Earth point at the Sun's limb lie within a
  // quarter rotation of the Earth's Carrington variable.
  EXPECT_NEAR(los_.XLONP(nPts, 1), obs_.XCE(1), 0.25f);
}

TEST_F(LosPositions, LargeElongationPutsTheClosestApproachAtAQuarter) {
  Observe(1, 2003, 100.3, 80.0f, 0.0f);
  Run(1, 0, 95.0, 106.0);
  float lon = 80.0f, lat = 0.0f, dist = 0.25f, e, a;
  int side;
  Point_On_LOS(lon, lat, dist, e, a, side);
  EXPECT_FLOAT_EQ(los_.RPX(nPts, 1), dist * obs_.Dist(1));
}

TEST_F(LosPositions, ShiftsMoveTheSourcePointWithinTheGrids) {
  for (int n = 1; n <= nT; ++n)
    for (int k = 1; k <= nRad; ++k)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) {
          shift_(l, j, k, n, 1) = -0.05f;
          shift_(l, j, k, n, 3) = -1.5f;
        }
  Observe(1, 2003, 100.3, 40.0f, -10.0f);
  Observe(2, 2003, 96.0, 40.0f, -10.0f);  // departure before the grid's start
  Run(2, 0, 95.0, 106.0);
  const double h = 0.5;
  for (int m = 1; m <= nPts; ++m) {
    EXPECT_NEAR(los_.XLON(m, 1), los_.XLONP(m, 1) - 0.05f, 2e-5f);
    EXPECT_NEAR(los_.XCTPR(m, 1), los_.XCTIM(m, 1) - 1.5, 1e-5);
    EXPECT_DOUBLE_EQ(los_.XCTPR(m, 2), 95.0 - h);
    EXPECT_EQ(los_.ITIM(m, 2), 1);
  }
}

TEST_F(LosPositions, PointsInsideTheSourceSurfaceTakeTheShiftOfTheFirstLevel) {
  // A source surface at 0.5 AU: the closest approach of a line of sight at
  // 20 degrees (0.34 AU) lies more than one level below it, outside the cube.
  for (int n = 1; n <= nT; ++n)
    for (int k = 1; k <= nRad; ++k)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) shift_(l, j, k, n, 1) = -0.01f * static_cast<float>(k);
  Observe(1, 2003, 100.3, 20.0f, 0.0f);
  los_ = losStore_.Points(1);
  in_ = inStore_.Points(0);
  MkPostd_in(xcbe_.view(), 95.0, 106.0, 365, 0.5f, dR, dS, nLng, nLat, nRad, nT, shift_.view(), 1,
             nPts, obs_, los_, 0, in_);
  ASSERT_LT(los_.RPX(nPts, 1), 0.4f);
  EXPECT_NEAR(los_.XLON(nPts, 1), los_.XLONP(nPts, 1) - 0.01f, 2e-5f);
  EXPECT_FALSE(IsBad(los_.XLON(nPts, 1)));
}

// Where the shift cube has no trace-back at any level (maps the wind model
// left bad), a point cannot be given a source point: taking it as its own
// source point would place its wind days from where it left the Sun. It keeps
// its own position but has no source cell, and the points are counted in a
// warning.
TEST_F(LosPositions, PointsWithoutAnyTraceBackHaveNoSourcePointAndAreCounted) {
  // Time nodes 1..6 (days 95..100) have no trace-back, the later ones shift.
  for (int n = 1; n <= nT; ++n)
    for (int k = 1; k <= nRad; ++k)
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l)
          for (int c = 1; c <= 3; ++c) shift_(l, j, k, n, c) = n <= 6 ? BadR4() : -0.02f;
  Observe(1, 2003, 97.0, 30.0f, -20.0f);
  Observe(2, 2003, 104.0, 30.0f, -20.0f);
  Observe(3, 2003, 98.0, 0.0f, 0.0f);  // in-situ point at Earth
  testing::internal::CaptureStdout();
  Run(2, 1, 95.0, 106.0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (int m = 1; m <= nPts; ++m) {
    EXPECT_FALSE(HasSourcePoint(los_, m, 1)) << m;
    EXPECT_TRUE(IsBad(los_.XLON(m, 1)) && IsBad(los_.XLPROJ(m, 1)) && IsBad(los_.XCTPR(m, 1))) << m;
    EXPECT_TRUE(IsBad(los_.LON(m, 1)) && IsBad(los_.LAT(m, 1)) && IsBad(los_.ITIM(m, 1))) << m;
    EXPECT_FALSE(IsBad(los_.XLONP(m, 1)));  // its own position stays
    ASSERT_TRUE(HasSourcePoint(los_, m, 2)) << m;
    EXPECT_NEAR(los_.XLON(m, 2), los_.XLONP(m, 2) - 0.02f, 2e-5f);
    EXPECT_NEAR(los_.XCTPR(m, 2), los_.XCTIM(m, 2) - 0.02, 1e-5);
  }
  EXPECT_FALSE(HasSourcePoint(in_, 1, 1));
  EXPECT_NE(out.find("%MkPostd_in-W-NoSource, 42 line-of-sight and in-situ points"), std::string::npos)
      << out;
}

TEST_F(LosPositions, TimesBeyondTheGridAreClamped) {
  Observe(1, 2003, 120.0, 30.0f, 0.0f);
  Run(1, 0, 95.0, 106.0);
  for (int m = 1; m <= nPts; ++m) {
    EXPECT_DOUBLE_EQ(los_.XCTIM(m, 1), 106.5);
    EXPECT_EQ(los_.ITIM(m, 1), nT);
  }
}

TEST_F(LosPositions, InSituPointsSitAtTheSpacecraft) {
  Observe(1, 2003, 100.3, 30.0f, 0.0f);
  Observe(2, 2003, 101.25, 0.0f, 0.0f);  // at Earth
  Run(1, 1, 95.0, 106.0);
  EXPECT_FLOAT_EQ(in_.RPX(1, 1), obs_.Dist(2));
  EXPECT_DOUBLE_EQ(in_.XCTIM(1, 1), 101.25);
  // The sub-Earth point: the Earth's own Carrington variable.
  EXPECT_NEAR(in_.XLONP(1, 1), obs_.XCE(2), 1e-3f);
}

TEST_F(LosPositions, EarlyNextYearObservationsCountOnByTheYearLength) {
  // A grid running from day 350 of a 365-day year into the next year.
  Observe(1, 2004, 3.25, 0.0f, 0.0f);
  Run(0, 1, 350.0, 372.0, 365);
  EXPECT_DOUBLE_EQ(in_.XCTIM(1, 1), 368.25);
}

TEST_F(LosPositions, ResultsDoNotDependOnTheNumberOfThreads) {
  for (int i = 1; i <= 6; ++i) {
    const float f = static_cast<float>(i);
    Observe(i, 2003, 99.0 + 0.4 * i, 15.0f * f - 50.0f, 5.0f * f - 10.0f);
  }
  for (std::size_t k = 0; k < shift_.size(); ++k) shift_.data()[k] = -0.01f * static_cast<float>(k % 7);
  omp_set_num_threads(1);
  Run(6, 0, 95.0, 106.0);
  const std::vector<float> lon1(los_.XLON.flat().begin(), los_.XLON.flat().end());
  const std::vector<double> t1(los_.XCTPR.flat().begin(), los_.XCTPR.flat().end());
  omp_set_num_threads(2);
  Run(6, 0, 95.0, 106.0);
  EXPECT_TRUE(std::equal(lon1.begin(), lon1.end(), los_.XLON.flat().begin()));
  EXPECT_TRUE(std::equal(t1.begin(), t1.end(), los_.XCTPR.flat().begin()));
}

TEST_F(LosPositions, KeptPositionsGiveWhatPlacingAnewGives) {
  // Pass after pass with other shifts, after another set of points has used
  // the arrays, and after an observation changed: the points kept from an
  // earlier call trace back exactly as points placed anew, and a change in
  // the observations places them anew.
  for (int i = 1; i <= 5; ++i) Observe(i, 2003, 99.0 + 0.5 * i, 12.0f * static_cast<float>(i) - 40.0f, 4.0f);
  Observe(6, 2003, 101.25, 0.0f, 0.0f);
  LosPositionsKept kept;
  const auto shifted = [&](float a) {
    for (std::size_t k = 0; k < shift_.size(); ++k) shift_.data()[k] = -a * static_cast<float>(k % 5);
  };
  for (const float a : {0.01f, 0.02f, 0.03f}) {
    shifted(a);
    Run(5, 1, 95.0, 106.0);
    const std::vector<double> anew = AllPoints();
    Run(5, 1, 95.0, 106.0, 365, &kept);
    EXPECT_EQ(AllPoints(), anew) << "shifts " << a;
    Run(2, 0, 95.0, 106.0);  // other points in the same arrays
  }
  Observe(3, 2003, 100.5, 25.0f, -8.0f);
  Run(5, 1, 95.0, 106.0);
  const std::vector<double> moved = AllPoints();
  Run(5, 1, 95.0, 106.0, 365, &kept);
  EXPECT_EQ(AllPoints(), moved);
}

TEST_F(LosPositions, UnusableObservationEndsTheRun) {
  Observe(1, 2003, 100.3, 30.0f, 0.0f);
  obs_.Doy(1) = std::nan("");
  EXPECT_THROW(Run(1, 0, 95.0, 106.0), RunEnd);
}

}  // namespace
}  // namespace scintomo

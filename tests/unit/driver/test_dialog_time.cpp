#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialog_harness.hpp"
#include "driver/dialog.hpp"
#include "output/t3d_record.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/calendar.hpp"
#include <cmath>

namespace scintomo {
namespace {

using testing_dialog::RunStep;

// Start of Carrington rotation c as a Julian Day by the independent series of
// Meeus (Astronomical Algorithms, ch. 29), good to a few minutes.
double MeeusRotationStart(int c) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  const double m = (281.96 + 26.882476 * c) * kDeg;
  return 2398140.2270 + 27.2752316 * c + 0.1454 * std::sin(m) - 0.0085 * std::sin(2 * m) -
         0.0141 * std::cos(2 * m);
}

// Earth's heliographic (Carrington) longitude L0 and latitude B0, degrees, at
// Julian Day jd, by the formulas of Meeus (Astronomical Algorithms, ch. 29:
// the Sun's equator inclined 7.25 degrees, its node at K, the prime meridian
// turning once in 25.38 days from JD 2398220) with the Sun's apparent
// longitude from the low-precision series of ch. 25 (0.01 degree).
void MeeusSubEarthPoint(double jd, double& L0, double& B0) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  const double T = (jd - 2451545.0) / 36525.0;
  const double M = (357.52911 + 35999.05029 * T) * kDeg;
  const double C = (1.914602 - 0.004817 * T) * std::sin(M) + 0.019993 * std::sin(2 * M) +
                   0.000289 * std::sin(3 * M);
  const double omega = (125.04 - 1934.136 * T) * kDeg;
  const double lambda = 280.46646 + 36000.76983 * T + C - 0.00569 - 0.00478 * std::sin(omega);
  const double theta = (jd - 2398220.0) * 360.0 / 25.38;
  const double K = 73.6667 + 1.3958333 * (jd - 2396758.0) / 36525.0;
  const double d = (lambda - K) * kDeg;
  B0 = std::asin(std::sin(d) * std::sin(7.25 * kDeg)) / kDeg;
  // The Sun's direction from Earth gives the node angle of the anti-Earth
  // point; Earth lies 180 degrees from it.
  const double eta = std::atan2(std::sin(d) * std::cos(7.25 * kDeg), std::cos(d)) / kDeg;
  L0 = std::fmod(std::fmod(eta + 180.0 - theta, 360.0) + 360.0, 360.0);
}

// Difference of two longitudes, degrees, in [-180, 180).
double LongitudeDifference(double a, double b) {
  return std::fmod(std::fmod(a - b + 180.0, 360.0) + 360.0, 360.0) - 180.0;
}

TEST(MeeusSubEarthPoint, ReproducesThePublishedExample) {
  // Meeus, Example 29.a: 1992 October 13.0 TD, L0 = 238.63, B0 = +5.99.
  double L0 = 0, B0 = 0;
  MeeusSubEarthPoint(2448908.5, L0, B0);
  EXPECT_NEAR(L0, 238.63, 0.03);
  EXPECT_NEAR(B0, 5.99, 0.01);
}

// The start-up table: 2000 rotations from 1985, 0.01 day.
class DialogTime : public testing::Test {
 protected:
  void SetUp() override {
    jdcar_.assign(2000, 0.0);
    testing::internal::CaptureStdout();
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, jdcar_.data());
    int year = 1985;
    float doy = 1.0f;
    ncoff_ = N_CARRINGTON(year, doy);
    testing::internal::GetCapturedStdout();
  }
  CarringtonTableRef Table() { return CarringtonTableRef{jdcar_.data(), 2000, ncoff_}; }

  std::vector<double> jdcar_;
  int ncoff_ = 0;
};

TEST_F(DialogTime, RotationBoundsFromTheArchiveStartToLastRotation) {
  RunParameters p;
  RotationBounds(p, Table());
  // MJD 46100 (1985 February) lies in rotation 1758.
  EXPECT_GT(p.XCfirst, 1757.5f);
  EXPECT_LT(p.XCfirst, 1759.0f);
  // The rotation before the present one: far beyond 2020 (rotation 2225).
  EXPECT_GT(p.XClast, 2225.0f);
  RunParameters cambridge;
  cambridge.MJDFRST = 48180;  // 1990 October
  RotationBounds(cambridge, Table());
  EXPECT_GT(cambridge.XCfirst, 1834.0f);
  EXPECT_LT(cambridge.XCfirst, 1836.0f);
}

TEST_F(DialogTime, RotationZeroIsStopPlay) {
  RunParameters p;
  RotationBounds(p, Table());
  const auto r = RunStep("0\n", [&] { AskReconstructionTime(p, Table()); });
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.output.find("%QUOR2020-I-StopPlay, StopPlay"), std::string::npos);
}

TEST_F(DialogTime, ChosenRotationPrintsItsTrueStartAndSetsTheInterval) {
  for (int rotation : {1964, 2070, 2095}) {
    SetUp();  // the previous choice rebuilt the table
    RunParameters p;
    RotationBounds(p, Table());
    const auto r = RunStep(std::to_string(rotation) + ".6\n\n\n", [&] { AskReconstructionTime(p, Table()); });
    ASSERT_EQ(r.status, -1) << r.output;
    // Absolute rotation is kept across the rebuilt table.
    EXPECT_NEAR(p.XCrot + static_cast<float>(ncoff_), static_cast<float>(rotation) + 0.6f, 1e-3f);
    EXPECT_NEAR(p.XCend - p.XCbeg, 2.0f, 1e-5f);

    // The printed start date against the table-free rotation start.
    const std::string head = "Carrington rotation " + std::to_string(rotation) + " starts on date ";
    const std::size_t at = r.output.find(head);
    ASSERT_NE(at, std::string::npos) << r.output;
    int day = 0, year = 0, doy = 0;
    char month[4] = {};
    ASSERT_EQ(std::sscanf(r.output.c_str() + at + head.size(), "%d-%3s-%d ( Doy %d )", &day, month, &year, &doy), 4);
    double jd = MeeusRotationStart(rotation);
    int true_year = 0;
    float true_doy = 0;
    double yr = 0;
    Julian(1, true_year, true_doy, jd, yr);
    const float true_fraction = true_doy - std::floor(true_doy);
    EXPECT_EQ(year, true_year);
    if (true_fraction > 0.05f && true_fraction < 0.95f) {
      EXPECT_EQ(doy, static_cast<int>(true_doy)) << rotation;
    }

    // The middle of the interval lies one rotation after the start, in the
    // year that decides the body questions.
    EXPECT_GT(p.MJDcntr, 44000.0);
    EXPECT_EQ(p.IYRCNTR, rotation == 1964 ? 2000 : rotation == 2070 ? 2008 : 2010);
    EXPECT_GE(p.ELNG, 0.0f);
    EXPECT_LT(p.ELNG, 360.0f);
    EXPECT_LT(std::abs(p.ELAT), 7.3f);
  }
}

// Earth's heliographic longitude and latitude at the middle of the
// reconstruction interval: at the published example date (a forecast day is
// the middle itself), and at the middle of chosen rotations, where Earth's
// Carrington longitude is 180 degrees by definition.
TEST_F(DialogTime, EarthsHeliographicPositionAtTheMiddleOfTheInterval) {
  {
    RunParameters p;
    p.bForecast = true;
    RotationBounds(p, Table());
    const auto r = RunStep("48908\n", [&] { AskReconstructionTime(p, Table()); });
    ASSERT_EQ(r.status, -1) << r.output;
    ASSERT_EQ(p.MJDcntr, 48908.0);
    EXPECT_NEAR(LongitudeDifference(p.ELNG, 238.63), 0.0, 0.1);
    EXPECT_NEAR(p.ELAT, 5.99, 0.02);
  }
  for (int rotation : {1800, 1861, 1964, 2070, 2150}) {
    SetUp();
    RunParameters p;
    RotationBounds(p, Table());
    const auto r = RunStep(std::to_string(rotation) + "\n\n\n", [&] { AskReconstructionTime(p, Table()); });
    ASSERT_EQ(r.status, -1) << r.output;
    double L0 = 0, B0 = 0;
    MeeusSubEarthPoint(p.MJDcntr + 2400000.5, L0, B0);
    EXPECT_NEAR(LongitudeDifference(p.ELNG, L0), 0.0, 0.1) << rotation;
    EXPECT_NEAR(p.ELAT, B0, 0.02) << rotation;
    EXPECT_NEAR(LongitudeDifference(p.ELNG, 180.0), 0.0, 0.2) << rotation;
  }
}

TEST_F(DialogTime, RotationsAveragedAreLimitedByTheLastRotation) {
  RunParameters p;
  RotationBounds(p, Table());
  const float last = p.XClast;
  RunStep(std::to_string(last) + "\n\n5\n", [&] { AskReconstructionTime(p, Table()); });
  EXPECT_EQ(p.NC, 1);
}

TEST_F(DialogTime, RotationsAveragedBelowOneAreAskedAgain) {
  RunParameters p;
  RotationBounds(p, Table());
  const auto r = RunStep("2070\n\n-1000000\n0\n3\n", [&] { AskReconstructionTime(p, Table()); });
  ASSERT_EQ(r.status, -1) << r.output;
  EXPECT_EQ(p.NC, 3);
  EXPECT_NE(r.output.find("Please, select from range [1.0,2000.0]"), std::string::npos) << r.output;
  EXPECT_GT(p.XCend, p.XCbeg);
}

TEST_F(DialogTime, ForecastDaySetsHeaderEntryAndInterval) {
  T3DRecordReset();
  RunParameters p;
  p.bForecast = true;
  RotationBounds(p, Table());
  const auto r = RunStep("\n", [&] { AskReconstructionTime(p, Table()); });
  ASSERT_EQ(r.status, -1) << r.output;
  const std::string current = "First MJD =46100   Last MJD =60000   Current MJD =";
  const std::size_t at = r.output.find(current);
  ASSERT_NE(at, std::string::npos) << r.output;
  // The present time is printed as precisely as the question's default shows it.
  const std::size_t from = at + current.size();
  const std::string now = r.output.substr(from, r.output.find('\n', from) - from);
  EXPECT_NE(r.output.find("< " + now + " >"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("      (This MJD is "), std::string::npos);
  EXPECT_EQ(p.NC, 0);
  EXPECT_EQ(p.MJDcntr, p.MJDpick);
  float forecast = 0;
  T3D_get(11, 1, &forecast);
  EXPECT_FLOAT_EQ(forecast, p.XCrot + 0.5f);
  EXPECT_FLOAT_EQ(p.XCend - p.XCbeg, 2.0f);
  T3DRecordReset();
  const auto stop = RunStep("0\n", [&] { AskReconstructionTime(p, Table()); });
  EXPECT_EQ(stop.status, 3);
}

}  // namespace
}  // namespace scintomo

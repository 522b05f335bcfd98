// Rotation start table, Carrington variables and absolute rotation numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ephem_test_util.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo {
namespace {

using ephem_test::Capture;

constexpr double kRad = 3.14159265358979323846 / 180.0;

// Start of Carrington rotation C (JDE, terrestrial time) from the periodic
// formula in Meeus, Astronomical Algorithms, chapter 29.
double MeeusRotationStart(int C) {
  const double M = (281.96 + 26.882476 * C) * kRad;
  return 2398140.2270 + 27.2752316 * C + 0.1454 * std::sin(M) - 0.0085 * std::sin(2.0 * M) -
         0.0141 * std::cos(2.0 * M);
}

double JDOf(int iYr, double Doy) {
  double JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  return JD;
}

// Year and day of year of a Julian Day.
void DateOf(double JD, int& iYr, double& Doy) {
  double Yr = 0.0;
  Julian8(1, iYr, Doy, JD, Yr);
}

// The table the driver builds at start-up: 2000 rotations from 1985 day 1.0.
class StartupTable : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    table_ = new std::vector<double>(2000);
    const auto outcome = Capture([] { MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, table_->data()); });
    messages_ = new std::string(outcome.output);
    int iYr = 1985;
    float Doy = 1.0f;
    NCoff_ = N_CARRINGTON(iYr, Doy);
    startYr_ = iYr;
    startDoy_ = Doy;
  }
  static void TearDownTestSuite() {
    delete table_;
    delete messages_;
  }
  static const double* JDCar() { return table_->data(); }

  static std::vector<double>* table_;
  static std::string* messages_;
  static int NCoff_;
  static int startYr_;
  static float startDoy_;
};
std::vector<double>* StartupTable::table_ = nullptr;
std::string* StartupTable::messages_ = nullptr;
int StartupTable::NCoff_ = 0;
int StartupTable::startYr_ = 0;
float StartupTable::startDoy_ = 0.0f;

TEST_F(StartupTable, StartsAfterNewYear1985AndReportsItsEnds) {
  const double jan1 = JDOf(1985, 1.0);
  EXPECT_GT(JDCar()[0], jan1);
  EXPECT_LT(JDCar()[0], jan1 + 27.3);
  for (int i = 1; i < 2000; ++i) {
    const double step = JDCar()[i] - JDCar()[i - 1];
    ASSERT_GT(step, 26.9) << i;
    ASSERT_LT(step, 27.6) << i;
  }
  EXPECT_NE(messages_->find("%MAP_TZERO-I-JDCar, Start yr 1985, doy "), std::string::npos) << *messages_;
  EXPECT_NE(messages_->find("%MAP_TZERO-I-JDCar,   End yr "), std::string::npos) << *messages_;
}

TEST_F(StartupTable, RotationInProgressOnNewYear1985) {
  // 1985 January 1 falls in rotation 1757; the table starts with 1758.
  EXPECT_EQ(NCoff_, 1757);
  const double start = JDOf(startYr_, startDoy_);
  EXPECT_NEAR(JDCar()[0] - start, 27.28, 0.3);
  EXPECT_LE(start, JDOf(1985, 1.0));
}

TEST_F(StartupTable, RotationStartsAgreeWithMeeusFrom1985To2030) {
  // Meeus gives terrestrial time, about 55-70 s (0.0008 day) ahead of UT.
  double worst = 0.0;
  for (int i = 1; i <= 2000; ++i) {
    const double JD = JDCar()[i - 1];
    if (JD > JDOf(2031, 1.0)) break;
    worst = std::max(worst, std::fabs(JD - (MeeusRotationStart(i + NCoff_) - 0.0008)));
  }
  EXPECT_LT(worst, 0.012) << "worst difference (days)";
  // Rotation 2000 began 2003 February 20 near 07h UT (JD 2452690.79).
  int iYr = 0;
  double Doy = 0.0;
  DateOf(JDCar()[2000 - NCoff_ - 1], iYr, Doy);
  EXPECT_EQ(iYr, 2003);
  EXPECT_NEAR(Doy, 31.0 + 20.0 + 7.0 / 24.0, 0.02);
}

TEST_F(StartupTable, CarringtonVariableAtTableEntries) {
  for (int i : {1, 2, 500, 1234, 1999}) {
    int iYr = 0;
    double Doy = 0.0;
    DateOf(JDCar()[i - 1], iYr, Doy);
    // At a rotation start the longitude is at 360 (or just past 0).
    const auto outcome = Capture([&] {
      const float XC = XMAP_SC_POS8(Earth8, iYr, Doy, 2000, JDCar());
      EXPECT_NEAR(XC, i, 3e-4) << i;
    });
    EXPECT_EQ(outcome.status, -1);
    if (!outcome.output.empty()) {
      EXPECT_NE(outcome.output.find("%XMAP_SC_POS8-W-Fix, inconsistency: dHLng ="), std::string::npos);
    }

    // One rotation later the variable is one larger; half way, half larger.
    DateOf(JDCar()[i - 1] + 0.5 * (JDCar()[i] - JDCar()[i - 1]), iYr, Doy);
    EXPECT_NEAR(XMAP_SC_POS8(Earth8, iYr, Doy, 2000, JDCar()), i + 0.5, 0.01) << i;
    DateOf(JDCar()[i], iYr, Doy);
    Capture([&] { EXPECT_NEAR(XMAP_SC_POS8(Earth8, iYr, Doy, 2000, JDCar()), static_cast<double>(i + 1), 3e-4) << i; });
  }
}

TEST_F(StartupTable, FixWarningAtExactStart) {
  // The bisection puts JDCar(i) just after the longitude wrapped to 360:
  // the table says the rotation is complete, the longitude says it has just
  // begun. The whole-rotation correction gives XC = i with a warning.
  int fixes = 0;
  for (int i = 2; i <= 40; ++i) {
    int iYr = 0;
    double Doy = 0.0;
    DateOf(JDCar()[i - 1], iYr, Doy);
    if (Earth8(iYr, Doy) > 180.0f) {
      const auto outcome = Capture([&] { EXPECT_NEAR(XMAP_SC_POS8(Earth8, iYr, Doy, 2000, JDCar()), i, 3e-4); });
      EXPECT_NE(outcome.output.find("%XMAP_SC_POS8-W-Fix, inconsistency: dHLng =-3"), std::string::npos)
          << outcome.output;
      ++fixes;
    }
  }
  EXPECT_GT(fixes, 0);
}

TEST_F(StartupTable, EndOfTableAndOutside) {
  int iYr = 0;
  double Doy = 0.0;
  DateOf(JDCar()[1999] - 1.0 / 1440.0, iYr, Doy);
  const float XC = XMAP_SC_POS8(Earth8, iYr, Doy, 2000, JDCar());
  EXPECT_LT(XC, 2000.0f);
  EXPECT_GT(XC, 1999.99f);

  DateOf(JDCar()[1999] + 0.01, iYr, Doy);
  EXPECT_TRUE(IsBad(XMAP_SC_POS8(Earth8, iYr, Doy, -2000, JDCar())));
  auto outcome = Capture([&] { XMAP_SC_POS8(Earth8, iYr, Doy, 2000, JDCar()); });
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.output, "%XMAP_SC_POS8-E-Stop, input time outside range covered by JDCar array\n");

  DateOf(JDCar()[0] - 0.01, iYr, Doy);
  EXPECT_TRUE(IsBad(XMAP_SC_POS(Earth, iYr, static_cast<float>(Doy), -2000, JDCar())));
  outcome = Capture([&] { XMAP_SC_POS(Earth, iYr, static_cast<float>(Doy), 2000, JDCar()); });
  EXPECT_EQ(outcome.output, "%XMAP_SC_POS-E-Stop, input time outside range covered by JDCar array\n");
  EXPECT_EQ(outcome.status, 2);
}

TEST_F(StartupTable, SingleAndDoublePrecisionAgree) {
  for (double Doy = 30.0; Doy < 365.0; Doy += 41.3) {
    const float XC8 = XMAP_SC_POS8(Earth8, 1997, Doy, 2000, JDCar());
    const float XC = XMAP_SC_POS(Earth, 1997, static_cast<float>(Doy), 2000, JDCar());
    EXPECT_NEAR(XC, XC8, 2e-4);
    // The fraction of XC tracks the Earth's longitude.
    EXPECT_NEAR(1.0 - (XC8 - std::floor(XC8)), Earth8(1997, Doy) / 360.0, 2e-4);
  }
}

TEST_F(StartupTable, AdjustKeepsAbsoluteRotationAndMakesXCSmall) {
  std::vector<double> table(JDCar(), JDCar() + 2000);
  int NCoff = NCoff_;
  const float XC0 = XMAP_SC_POS8(Earth8, 2012, 200.25, 2000, table.data());
  float XC = XC0;
  Capture([&] { AdjustJDCar(XC, 2000, table.data(), NCoff); });
  EXPECT_NEAR(static_cast<double>(XC) + NCoff, static_cast<double>(XC0) + NCoff_, 1e-4);
  EXPECT_GT(XC, 4.0f);
  EXPECT_LT(XC, 6.5f);
  // The rebuilt table gives the same variable for the same time.
  EXPECT_NEAR(XMAP_SC_POS8(Earth8, 2012, 200.25, 2000, table.data()), XC, 2e-4);
  // Its first entry starts rotation NCoff + 1.
  EXPECT_NEAR(table[0], MeeusRotationStart(NCoff + 1), 0.02);
}

TEST(XMAP_OBS_POS, LongitudeOffsets) {
  const float XCE = 12.3f;
  const float LE = 360.0f * (1.0f - (XCE - 12.0f));
  EXPECT_FLOAT_EQ(XMAP_OBS_POS(XCE, LE), XCE);
  EXPECT_NEAR(XMAP_OBS_POS(XCE, LE + 90.0f), XCE - 0.25f, 1e-5);
  EXPECT_NEAR(XMAP_OBS_POS(XCE, LE - 90.0f), XCE + 0.25f, 1e-5);
  // The wrap keeps the result within half a rotation of XCE.
  for (float lng = 0.0f; lng <= 360.0f; lng += 15.0f)
    EXPECT_LE(std::fabs(XMAP_OBS_POS(XCE, lng) - XCE), 0.5f + 1e-6f) << lng;
}

TEST(N_CARRINGTON, KnownRotationsAndPrehistoricDates) {
  struct Case {
    int iYr;
    float Doy;
    int rotation;
  };
  // 2003 February 20 07h UT (day 51.29) begins rotation 2000.
  const Case cases[] = {{2003, 52.5f, 2000}, {2003, 51.0f, 1999}, {2003, 79.0f, 2001}};
  for (const Case& c : cases) {
    int iYr = c.iYr;
    float Doy = c.Doy;
    EXPECT_EQ(N_CARRINGTON(iYr, Doy), c.rotation) << c.Doy;
    EXPECT_NEAR(JDOf(iYr, Doy), MeeusRotationStart(c.rotation), 0.02);
  }

  // Rotation 1 began at JD 2445871.91 - 1749 * 27.2753 (1853 November 9).
  int iYr = 1853;
  float Doy = 300.0f;
  const auto outcome = Capture([&] { N_CARRINGTON(iYr, Doy); });
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.output.find("N_CARRINGTON: sorry, prehistoric dates not permitted"), std::string::npos);
}

TEST(MAP_TZERO, EmptyTableAndShortTableWithoutMessages) {
  double table[3] = {-1.0, -1.0, -1.0};
  MAP_TZERO(Earth, 2000, 1.0f, 0.01f, 0, table);
  EXPECT_EQ(table[0], -1.0);
  const auto outcome = Capture([&] { MAP_TZERO(Earth, 2000, 1.0f, 0.01f, 3, table); });
  EXPECT_EQ(outcome.output, "");
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(table[i], MeeusRotationStart(1958 + i) - 0.0008, 0.012);
}

}  // namespace
}  // namespace scintomo

// The value limits and the forecast cut-off of the screening, at their exact
// edges: a value on a limit is kept, the next representable value beyond it
// is removed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "driver/screening_steps.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Above(float x) { return std::nextafter(x, kInf); }
float Below(float x) { return std::nextafter(x, -kInf); }

struct LimitCase {
  const char* what;
  float value;
  bool kept;
};

TEST(ScreeningLimits, IpsVelocitiesAreKeptOnTheLimits) {
  RunParameters p;  // VLIML 201, VLIMM 1200 km/s
  const LimitCase cases[] = {
      {"upper limit", p.VLIMM, true},   {"above the upper limit", Above(p.VLIMM), false},
      {"lower limit", p.VLIML, true},   {"below the lower limit", Below(p.VLIML), false},
      {"between", 450.0f, true},        {"1250 with the limit 1200", 1250.0f, false},
  };
  auto w = std::make_unique<Workspace>();
  Screening sc{p, *w, {}};
  sc.s.NLV = static_cast<int>(std::size(cases));
  for (int i = 1; i <= sc.s.NLV; ++i) {
    w->VOBS(i) = cases[i - 1].value;
    w->NBSV(i) = 1;
  }
  ApplyLimits(sc);
  for (int i = 1; i <= sc.s.NLV; ++i) {
    const LimitCase& c = cases[i - 1];
    EXPECT_EQ(w->NBSV(i), c.kept ? 1 : 0) << c.what;
    EXPECT_EQ(IsBad(w->VOBS(i)), !c.kept) << c.what;
  }
}

// g-levels are scaled by GLIMF (2 here, an exact scaling) before the limits.
TEST(ScreeningLimits, ScaledGLevelsAreKeptOnTheLimits) {
  RunParameters p;  // GLIMM 0.2, GLIMP 4
  p.GLIMF = 2.0f;
  const LimitCase cases[] = {
      {"upper limit", p.GLIMP / 2.0f, true},  {"above the upper limit", Above(p.GLIMP / 2.0f), false},
      {"lower limit", p.GLIMM / 2.0f, true},  {"below the lower limit", Below(p.GLIMM / 2.0f), false},
      {"3.0 scaled to 6", 3.0f, false},       {"1.0 scaled to 2", 1.0f, true},
  };
  auto w = std::make_unique<Workspace>();
  Screening sc{p, *w, {}};
  sc.s.NLG = static_cast<int>(std::size(cases));
  for (int i = 1; i <= sc.s.NLG; ++i) {
    w->GGOBS(i) = cases[i - 1].value;
    w->NBSG(i) = 1;
  }
  ApplyLimits(sc);
  for (int i = 1; i <= sc.s.NLG; ++i) {
    const LimitCase& c = cases[i - 1];
    EXPECT_EQ(w->NBSG(i), c.kept ? 1 : 0) << c.what;
    if (c.kept) {
      EXPECT_EQ(w->GGOBS(i), 2.0f * c.value) << c.what;
    }
  }
}

TEST(ScreeningLimits, InsituDensitiesAreKeptOnTheLimits) {
  RunParameters p;  // DMIN 0.1, DMAX 200
  const LimitCase cases[] = {
      {"upper limit", p.DMAX, true},  {"above the upper limit", Above(p.DMAX), false},
      {"lower limit", p.DMIN, true},  {"below the lower limit", Below(p.DMIN), false},
  };
  auto w = std::make_unique<Workspace>();
  Screening sc{p, *w, {}};
  sc.s.NLG = 1;  // one IPS g-level first, in range
  sc.s.N_ING = static_cast<int>(std::size(cases));
  w->GGOBS(1) = 1.0f;
  w->NBSG(1) = 1;
  for (int k = 1; k <= sc.s.N_ING; ++k) {
    w->GGOBS(1 + k) = cases[k - 1].value;
    w->NBSG(1 + k) = 1;
  }
  testing::internal::CaptureStdout();
  ApplyLimits(sc);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(w->NBSG(1), 1);
  for (int k = 1; k <= sc.s.N_ING; ++k) {
    const LimitCase& c = cases[k - 1];
    EXPECT_EQ(w->NBSG(1 + k), c.kept ? 1 : 0) << c.what;
  }
}

// In forecast mode an observation on the cut-off day itself is kept; one a
// moment later, or in a later year, is removed, and so is one without a year.
TEST(ScreeningLimits, ForecastCutOffKeepsTheCutOffMoment) {
  RunParameters p;
  p.bForecast = true;
  struct TimeCase {
    const char* what;
    int year;
    double doy;
    bool kept;
  };
  const double cut = 200.25;
  const TimeCase cases[] = {
      {"at the cut-off", 2010, cut, true},
      {"just after it", 2010, std::nextafter(cut, 1000.0), false},
      {"earlier that year", 2010, 12.0, true},
      {"a later day of the previous year", 2009, 300.0, true},
      {"an earlier day of the next year", 2011, 10.0, false},
      {"no year", 0, 100.0, false},
  };
  auto w = std::make_unique<Workspace>();
  Screening sc{p, *w, {}};
  sc.cutYear = 2010;
  sc.cutDoy = cut;
  sc.s.NLV = static_cast<int>(std::size(cases));
  for (int i = 1; i <= sc.s.NLV; ++i) {
    w->VOBS(i) = 450.0f;
    w->NBSV(i) = 1;
    w->IYRSV(i) = cases[i - 1].year;
    w->DOYSV8(i) = cases[i - 1].doy;
  }
  testing::internal::CaptureStdout();
  ApplyLimits(sc);
  const std::string out = testing::internal::GetCapturedStdout();
  for (int i = 1; i <= sc.s.NLV; ++i) {
    const TimeCase& c = cases[i - 1];
    EXPECT_EQ(w->NBSV(i), c.kept ? 1 : 0) << c.what;
  }
  EXPECT_NE(out.find("The last valid IPS velocity LOS was"), std::string::npos) << out;
}

}  // namespace
}  // namespace scintomo

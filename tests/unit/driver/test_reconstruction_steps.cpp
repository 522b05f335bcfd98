// Steps of the screening and the passes whose right result is known from a
// small case: the grids of a velocity-only run with one shift matrix per
// pass, the maps carried between the time grids at steps 3.2 and 9, the
// in-situ points of a kind switched off for too few observations, and the
// forecast lines of the in-situ points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/reconstruction.hpp"
#include "driver/reconstruction_steps.hpp"
#include "driver/screening.hpp"
#include "numerics/bad_values.hpp"
#include "synthetic_rotation.hpp"

namespace scintomo {
namespace {

using testing_support::MakeSyntheticRotation;
using testing_support::SyntheticRotation;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t k = text.find(part); k != std::string::npos; k = text.find(part, k + 1)) ++n;
  return n;
}

// One shift matrix per pass makes the velocity grid equal to the g-level
// grid; without g-level data that grid is the velocity grid itself, and the
// velocity passes run on it.
TEST(ReconstructionSteps, VelocityOnlyRunWithOneShiftMatrixKeepsItsVelocityGrid) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 1);
  r.p.bGcon = false;
  r.p.bOneShift = true;
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, *r.w, r.counts, r.NCoff);
  ASSERT_EQ(s.V.NT, r.nT) << testing::internal::GetCapturedStdout().substr(0, 3000);
  EXPECT_EQ(s.G.NT, r.nT);
  EXPECT_EQ(s.V.XCtbeg, s.G.XCtbeg);
  ASSERT_TRUE(s.bVphase);
  EXPECT_FALSE(s.bGphase);
  Reconstruct(r.p, *r.w, s);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Count(out, "Summed model to observed velocity ratio"), 2) << out.substr(0, 3000);
  EXPECT_LT(std::fabs(r.w->VRATION.data()[1] - 1.0f), 0.1f);
}

// A map on the grid of nT one-day map times: value south in the southern
// hemisphere (latitude rows 1-9), north elsewhere, and at map time hole the
// southern hemisphere missing, as the map update leaves a map time that no
// line of sight reached there.
void FillHemispheres(R3& map, int nT, int hole, float south, float north) {
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= kNLatMax; ++j)
      for (int l = 1; l <= kNLngMax; ++l)
        map(l, j, n) = j <= 9 ? (n == hole ? BadR4() : south) : north;
}

// Steps 3.2 and 9 carry a map onto the other time grid by the transfer that
// fills the holes of a map time from the neighbouring map times, also when
// the two grids coincide: the missing southern hemisphere of one map time
// takes the value it has at every other time, not the northern value the
// spatial fill would spread into it.
TEST(ReconstructionSteps, MapsCarriedBetweenTheGridsFillHolesFromNeighbouringTimes) {
  SyntheticRotation r = MakeSyntheticRotation(300, 20, 1);
  Workspace& w = *r.w;
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  ASSERT_TRUE(GridsCoincide(s));
  Passes ps(r.p, w, s);
  const int nT = s.G.NT, hole = nT / 2;

  // Step 3.2: VMAP onto the g-level grid.
  FillHemispheres(w.VMAP, nT, hole, 600.0f, 400.0f);
  DensityPreparation(ps);
  // Step 9: DMAP onto the velocity grid (the velocity map of the wind traced
  // with it is uniform).
  const float base = r.p.DEN1AU / (r.p.RRS * r.p.RRS);
  FillHemispheres(w.DMAP, nT, hole, 2.0f * base, base);
  std::fill_n(w.VMAP.data(), nT * kSlice, 400.0f);
  RetraceForVelocity(ps);
  testing::internal::GetCapturedStdout();

  for (int l = 1; l <= kNLngMax; l += 9) {
    for (int j : {2, 5}) {
      EXPECT_NEAR(w.VMAPD(l, j, hole), 600.0f, 30.0f) << "longitude " << l << " latitude " << j;
      EXPECT_NEAR(w.DMAPV(l, j, hole), 2.0f * base, 0.1f * base) << "longitude " << l << " latitude " << j;
    }
    EXPECT_NEAR(w.VMAPD(l, 17, hole), 400.0f, 30.0f) << "longitude " << l;
  }
}

// With too few IPS g-levels the g-level kind is switched off, but the
// in-situ densities stored after the g-level records stay where they are:
// the 1 AU density is their mean (6.8), not a mean over g-level records, and
// they are counted as the in-situ densities in use.
TEST(ReconstructionSteps, InsituDensitiesKeepTheirPlacesWhenTheGLevelsAreSwitchedOff) {
  const int nObs = 300, nIn = 40;
  SyntheticRotation r = MakeSyntheticRotation(nObs, 20, 1);
  Workspace& w = *r.w;
  r.p.NLGMIN = 400;  // more than the 300 g-levels and the 40 in-situ points
  r.p.bDinsitu = true;
  r.counts.N_ING = nIn;
  for (int k = 1; k <= nIn; ++k) {
    const int i = nObs + k;
    w.GGOBS(i) = k % 2 ? 6.0f : 7.6f;
    w.DISTGG(i) = 1.0f;
    w.IYRSGG(i) = w.IYRSGG(1);
    w.DOYSGG8(i) = w.DOYSGG8(1) + 0.4 * k;
    w.XCEGG(i) = w.XCEGG(1);
  }
  testing::internal::CaptureStdout();
  RunState s = ScreenObservations(r.p, w, r.counts, r.NCoff);
  Reconstruct(r.p, w, s);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(") sources for a g-level deconvolution. NLG set to zero."), std::string::npos);
  EXPECT_FALSE(s.bGphase);
  EXPECT_TRUE(s.bVphase);
  EXPECT_EQ(s.NLGEND, 0);
  EXPECT_NEAR(s.DEN1AU, 6.8f, 1e-3f);
  EXPECT_NE(out.find(" There are          40  good in-situ densities."), std::string::npos)
      << out.substr(out.find(" There were"), 400);
  const std::size_t counted = out.find("good in-situ D observations");
  ASSERT_NE(counted, std::string::npos);
  EXPECT_NE(out.substr(counted, 60).find(" 40\n"), std::string::npos) << out.substr(counted, 60);
}

// In a forecast run the line naming the last valid in-situ point is written
// at the first point removed by the cut-off, as for the IPS kinds, and not
// when every point lies before it.
TEST(ReconstructionSteps, ForecastNamesTheLastValidInsituPointOnlyWhenOneIsCut) {
  for (const bool cut : {false, true}) {
    const int nObs = 300, nIn = 10;
    SyntheticRotation r = MakeSyntheticRotation(nObs, 44, 0);
    Workspace& w = *r.w;
    r.p.bForecast = true;
    r.p.MJDpick = r.p.MJDcntr + 3.0;
    r.counts.N_INV = r.counts.N_ING = nIn;
    for (int k = 1; k <= nIn; ++k) {
      const int i = nObs + k;
      // The last point lies a day after the cut-off when one is cut.
      const double doy = w.DOYSV8(1) + (cut && k == nIn ? 40.0 : 0.1 * k);
      w.VOBS(i) = 420.0f, w.GGOBS(i) = 5.0f;
      w.DISTV(i) = w.DISTGG(i) = 1.0f;
      w.IYRSV(i) = w.IYRSGG(i) = w.IYRSV(1);
      w.DOYSV8(i) = w.DOYSGG8(i) = doy;
      w.SRCV(i) = w.SRCGG(i) = "A 8 " + std::to_string(k) + "    ";
    }
    testing::internal::CaptureStdout();
    ScreenObservations(r.p, w, r.counts, r.NCoff);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(out, "The last valid in-situ velocity was "), cut ? 1 : 0) << "cut " << cut;
    EXPECT_EQ(Count(out, "The last valid in-situ density was "), cut ? 1 : 0) << "cut " << cut;
    if (cut) {
      EXPECT_NE(out.find("The last valid in-situ density was A 8 9"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace scintomo

// A few passes of the velocity reconstruction on a synthetic case whose true
// source map is known: kinematic traceback, line-of-sight positions, model
// velocities, ratios, map update and fills. The observations are the model
// of the true map; starting from a uniform wind, the summed ratio must move
// toward 1 and the map error must shrink pass by pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "observations/observation_set.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"
#include "tomography/fill.hpp"
#include "tomography/grid.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/los_weights.hpp"
#include "tomography/map_update.hpp"
#include "tomography/model_values.hpp"
#include "tomography/times.hpp"
#include "tomography/traceback.hpp"

namespace scintomo {
namespace {

// The map grid, the line-of-sight sampling and the velocity limits for the whole test: nLOS
// segments per observation go into the weights, nPts points per observation into the positions,
// and VLL to VUL (100 to 1500) is both the traceback's range and the clamp applied after each
// pass.
constexpr int nLng = 55, nLat = 10, nRad = 31, nJDCar = 2000, nObs = 400, nLOS = 40, nPts = 41;
constexpr float XCRANGE = 3.0f, RRS = 0.1f, dR = 0.1f, dS = 0.05f, PWV = 0.35f;
constexpr float CONRV = 25.0f, CONVT = 0.65f, VLL = 100.0f, VUL = 1500.0f;
constexpr double kTwoPi = 6.283185307179586;

// The kinematic model and its work arrays for one time grid.
struct Model {
  // Every array is sized from the time grid, so a Model must be built after SetUp has fixed nT_;
  // shift and vtmp carry three components per cell.
  explicit Model(int nT)
      : shift({nLng, nLat, nRad, nT, 3}), dvfact({nLng, nLat, nRad, nT}),
        ddfact({nLng, nLat, nRad, nT}), vtmp({nLng, nLat, nT, 3}), dtmp({nLng, nLat, nT}),
        xlttmp({nLng, nT, 5}), xltmp({nLng, nT}), xltmpt({nLng, nT}), dtmpt({nLng, nT}) {}
  Grid<float, 5> shift;
  Grid<float, 4> dvfact, ddfact, vtmp;
  Grid<float, 3> dtmp, xlttmp;
  Grid<float, 2> xltmp, xltmpt, dtmpt;
};

class VelocityPasses : public testing::Test {
 protected:
  // Stdout is captured around the time setup and then discarded, so the routines' messages stay
  // out of the test log; JDCar_ must be filled before MkTimes and XMAP_SC_POS8 read it.
  void SetUp() override {
    JDCar_.resize(nJDCar);
    testing::internal::CaptureStdout();
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, nJDCar, JDCar_.data());
    double mjd = 0.0, yr = 0.0, doy = 100.3;
    int year = 2003;
    Julian8(10, year, doy, mjd, yr);
    // nT_ goes into MkTimes as 44; the test later asserts it comes out as 10.
    nT_ = 44;
    int iYrRef = 0;
    std::vector<double> xcintd(55);
    std::vector<float> xcint(55), doys(55);
    std::vector<std::int32_t> iyr(55);
    xcbe_ = Grid<float, 2>({2, 55});
    MkTimes(true, mjd, 0, 1.0f, 55, XCRANGE, nLng, nJDCar, JDCar_.data(), 11, nT_, iYrRef,
            nDaysYr_, xcintd, xcint, xcbe_.view(), T1_, T2_, iyr, doys);
    testing::internal::GetCapturedStdout();
    // xcbe_ holds 55 columns but only the first nT_ are viewed; XCBE_ points into xcbe_, which
    // must outlive it.
    XCBE_ = XcbeView(xcbe_.data(), {2, nT_});

    // Lines of sight spread over the days of the grid and over the sky.
    obsStore_ = std::make_unique<ObservationStorage>(nObs);
    obs_ = obsStore_->Set();
    for (int i = 1; i <= nObs; ++i) {
      // Observation i sits at the middle of the i-th of nObs equal slices of [T1 + 0.3, T2 − 0.3],
      // keeping every line of sight off the edges of the grid.
      const double d = T1_ + 0.3 + (T2_ - T1_ - 0.6) * (i - 0.5) / nObs;
      double lng = 0, lat = 0, r = 0;
      SunNewcomb8(0, iYrRef, d, lng, lat, r);
      obs_.iYr(i) = iYrRef;
      obs_.Doy(i) = d;
      obs_.Dist(i) = static_cast<float>(r);
      obs_.XLS(i) = static_cast<float>(lng);
      obs_.XCE(i) = XMAP_SC_POS8(Earth8, iYrRef, d, nJDCar, JDCar_.data());
      // Odd observations look east and even ones west. For i = 1, XLL = 15 + 37 = 52 and XDL = 53
      // − 45 = 8. Elo comes from cos(elong) = cos(XLL)·cos(XDL) and takes the sign of the side.
      const float side = (i % 2) ? 1.0f : -1.0f;
      obs_.XLL(i) = side * (15.0f + static_cast<float>((i * 37) % 50));
      obs_.XDL(i) = static_cast<float>((i * 53) % 90) - 45.0f;
      const double c = std::cos(obs_.XLL(i) * kTwoPi / 360.0) * std::cos(obs_.XDL(i) * kTwoPi / 360.0);
      obs_.Elo(i) = side * static_cast<float>(std::acos(c) * 360.0 / kTwoPi);
    }
    wts_ = Grid<float, 2>({nLOS, nObs});
    // Only the first nObs values are copied, since the weights routine takes plain vectors.
    std::vector<float> elong(obs_.Elo.flat().begin(), obs_.Elo.flat().begin() + nObs);
    std::vector<float> dist(obs_.Dist.flat().begin(), obs_.Dist.flat().begin() + nObs);
    MkLOSWeightsm(1, dS, nLOS, nObs, elong, dist, wts_.view(), 0.2f);
  }

  // The true source velocity: one fast and one slow stream per rotation,
  // slower toward the equator.
  float TrueVelocity(int l, int j) const {
    // xc is the Carrington coordinate, so sin(2π·xc) completes one cycle per rotation. With time
    // dropped, the map is the same in every bin. At the equator it spans 350 to 550; at a pole the
    // cosine term vanishes and the value is 550.
    const double xc = LngXC(l, XCBE_, 1, nLng);
    const double lat = LatDeg(j, nLat) * kTwoPi / 360.0;
    return static_cast<float>(450.0 + 100.0 * std::sin(kTwoPi * xc) * std::cos(lat) +
                              100.0 * std::fabs(std::sin(lat)));
  }

  // Traceback, positions and model velocities of the map vmap.
  void ModelObservations(Model& m, View<float, 3> vmap, View<float, 3> dmap, LosPoints& los,
                         std::vector<float>& vmod, Grid<float, 2>& vwt) {
    // The order matters. Traceback fills shift, dvfact and ddfact. MkPostd_in places the
    // line-of-sight points using shift. Get4DVal then samples ddfact into DFAC and dvfact into
    // VFAC at those points, and MkVModeltd_in sums them into vmod and the segment weights vwt.
    testing::internal::CaptureStdout();
    MkShiftdn0n(XCBE_, T1_, T2_, XCRANGE, nLng, nLat, nRad, nT_, 400.0f, vmap, dmap,
                m.shift.view(), m.dvfact.view(), m.ddfact.view(), RRS, dR, CONRV, CONRV, VLL,
                VUL, m.vtmp.view(), m.dtmp.view(), m.xlttmp.view(), m.xltmp.view(),
                m.xltmpt.view(), m.dtmpt.view());
    // A one-slot store, passed with a count of 0, so no in-situ points take part.
    LosStorage noInSitu(1, 1);
    LosPoints in = noInSitu.Points(0);
    MkPostd_in(XCBE_, T1_, T2_, nDaysYr_, RRS, dR, dS, nLng, nLat, nRad, nT_, m.shift.view(),
               nObs, nPts, obs_, los, 0, in);
    // 41 × 400 = 16400 points.
    const int np = nPts * nObs;
    Get4DVal(1, XCBE_, T1_, T2_, RRS, dR, nLng, nLat, nRad, nT_, m.ddfact.flat(), np,
             los.XCTIM.flat(), los.XLONP.flat(), los.XLAT.flat(), los.RPX.flat(), los.DFAC.flat());
    Get4DVal(1, XCBE_, T1_, T2_, RRS, dR, nLng, nLat, nRad, nT_, m.dvfact.flat(), np,
             los.XCTIM.flat(), los.XLONP.flat(), los.XLAT.flat(), los.RPX.flat(), los.VFAC.flat());
    std::vector<float> elong(obs_.Elo.flat().begin(), obs_.Elo.flat().begin() + nObs), none(1);
    MkVModeltd_in(XCBE_, T1_, T2_, elong, los, wts_.view(), in, none, PWV, nObs, 0, nLOS, vmap,
                  dmap, nLng, nLat, nT_, RRS, vmod, vwt.view(), none);
    testing::internal::GetCapturedStdout();
  }

  std::vector<double> JDCar_;
  int nT_ = 0, nDaysYr_ = 0;
  double T1_ = 0.0, T2_ = 0.0;
  Grid<float, 2> xcbe_;
  XcbeView XCBE_;
  std::unique_ptr<ObservationStorage> obsStore_;
  ObservationSet obs_;
  Grid<float, 2> wts_;
};

TEST_F(VelocityPasses, SummedRatioAndMapErrorShrinkPassByPass) {
  const int nT = nT_;
  ASSERT_EQ(nT, 10);
  // The reconstruction starts from a uniform 400 wind, while the density stays at 500 throughout.
  Grid<float, 3> vtrue({nLng, nLat, nT}), vmap({nLng, nLat, nT}, 400.0f),
      dmap({nLng, nLat, nT}, 500.0f);
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= nLat; ++j)
      for (int l = 1; l <= nLng; ++l) vtrue(l, j, n) = TrueVelocity(l, j);

  Model model(nT);
  LosStorage store(nPts, nObs);
  LosPoints los = store.Points(nObs);
  std::vector<float> vobs(nObs), vmod(nObs), fix(nObs), ssig(nObs), none(1);
  Grid<float, 2> vwt({nLOS, nObs});
  // Run on the true map, the model supplies the observations vobs. It also supplies los and vwt,
  // which the loop overwrites on every pass.
  ModelObservations(model, vtrue.view(), dmap.view(), los, vobs, vwt);

  // Work maps of the update.
  Grid<float, 3> anmap({nLng, nLat, nT}), awtmap({nLng, nLat, nT}), mav({nLng, nLat, nT}),
      fixm({nLng, nLat, nT}), wtsm({nLng, nLat, nT}), meanf({nLng, nLat, nT}),
      fixm2({nLng, nLat, nT}), scratch({nLng, nLat, nT});
  Grid<float, 2> wtp({nLOS, nObs});
  std::vector<float> wtpIn(1);
  const MapUpdateWork work{anmap.view(), awtmap.view(), mav.view(),  fixm.view(), wtsm.view(),
                           meanf.view(), fixm2.view(),  wtp.view(), wtpIn,       scratch.view()};
  std::vector<std::int32_t> nbs(nObs, 1);
  LosStorage noInSitu(1, 1);
  LosPoints in = noInSitu.Points(0);

  // The cells the observations see in the true wind, weighted by the share
  // of their segments in the observed values: there the map is fit.
  std::vector<double> seen(static_cast<std::size_t>(nLng) * nLat * nT, 0.0);
  // seen must be built here, before the passes replace los and vwt. Its index, l−1 + nLng·((j−1) +
  // nLat·(n−1)), matches the longitude-fastest layout that mapError reads through data().
  for (int i = 1; i <= nObs; ++i)
    for (int m = 1; m <= nLOS; ++m)
      seen[static_cast<std::size_t>(los.LON(m, i) - 1) +
           static_cast<std::size_t>(nLng) *
               ((los.LAT(m, i) - 1) + static_cast<std::size_t>(nLat) * (los.ITIM(m, i) - 1))] +=
          vwt(m, i);
  // Weighted RMS of the relative error (vmap − vtrue)/vtrue. Cells no segment reaches have zero
  // weight and do not count.
  auto mapError = [&] {
    double sum = 0.0, weight = 0.0;
    for (std::size_t k = 0; k < seen.size(); ++k) {
      const double d = (vmap.data()[k] - vtrue.data()[k]) / vtrue.data()[k];
      sum += seen[k] * d * d;
      weight += seen[k];
    }
    return std::sqrt(sum / weight);
  };

  const int nPasses = 5;
  std::vector<double> error{mapError()}, ratioOff, sigma;
  std::printf("start: map error %.4f\n", error.front());
  // Both values carry over from pass to pass; FixModeltdn updates vsig, which becomes the recorded
  // ratio deviation.
  float vsig = 1.0f, vmapsig = 1.0f;
  for (int pass = 0; pass < nPasses; ++pass) {
    ModelObservations(model, vmap.view(), dmap.view(), los, vmod, vwt);
    float summary = 0.0f;
    testing::internal::CaptureStdout();
    // The ratios fix and their summary come from the fixed observations against this pass's model.
    FixModeltdn(1, nObs, vobs, vmod, PWV, nbs, vsig, fix, ssig, summary);
    MkVMaptdn0n_in(los, in, vwt.view(), none, fix, nObs, 0, nLOS, nLng, nLat, nT, vmap.view(),
                   0.5f, 3000.0f, ssig, 3.0f, 0, nbs, vmapsig, work, XCRANGE, CONRV, CONVT, 1.0f);
    // Fills: empty maps from their neighbours in time, holes from the other
    // rotations and times, then the limits of the kinematic model.
    FillWholeT(1, pass, nPasses, XCBE_, nLng, nLat, nT, 1.0f, vmap.view());
    FillMaptn(0, XCBE_, nLng, nLat, nT, 1.0f, vmap.view());
    GridSphere2D(XCRANGE, nLng, nLat, nT, vmap.view(), CONRV, 2, 0.0f, 0.0f);
    // Bad cells are skipped, so only the fills can remove holes.
    for (float& v : vmap.flat())
      if (!IsBad(v)) v = std::clamp(v, VLL, VUL);
    testing::internal::GetCapturedStdout();
    // The distance of the summed ratio from 1.
    ratioOff.push_back(std::fabs(summary - 1.0f));
    sigma.push_back(vsig);
    error.push_back(mapError());
    std::printf("pass %d: summed ratio %.4f (|1 - r| %.4f), ratio deviation %.4f, map error %.4f\n",
                pass, summary, ratioOff.back(), vsig, error.back());
  }
  // error[0] is the starting map, so error[pass + 1] follows pass number pass. These checks
  // compare passes 1 to 4 with the pass before each; the first pass is judged only by the final
  // halving check.
  for (int pass = 1; pass < nPasses; ++pass) {
    EXPECT_LT(sigma[pass], sigma[pass - 1]) << "pass " << pass;
    EXPECT_LT(error[pass + 1], error[pass]) << "pass " << pass;
  }
  EXPECT_LT(ratioOff[1], ratioOff[0]);
  // By the last pass the summed ratio must sit ten times closer to 1 than after the first.
  EXPECT_LT(ratioOff.back(), 0.1 * ratioOff.front());
  EXPECT_LT(error.back(), 0.5 * error.front());
  // After the fills and the sphere smoothing, no cell of the map may remain bad.
  for (float v : vmap.flat()) EXPECT_FALSE(IsBad(v));
}

}  // namespace
}  // namespace scintomo

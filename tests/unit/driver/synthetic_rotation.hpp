// A synthetic rotation whose true source maps are known, in the run storage
// as the reading phase leaves it: Nagoya-like lines of sight (velocity and
// g-level on the same sight lines) spread over the days of the rotation at
// realistic elongations, whose observed values are the model values of a
// smooth two-stream wind (fast at high latitude, a fast and a slow stream
// per rotation near the equator) and of its density (slow wind dense).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "driver/phase_reading.hpp"
#include "driver/run_parameters.hpp"
#include "driver/workspace.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"
#include "tomography/grid.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/los_weights.hpp"
#include "tomography/model_values.hpp"
#include "tomography/times.hpp"
#include "tomography/traceback.hpp"

namespace scintomo::testing_support {

constexpr double kTwoPi = 6.283185307179586;

struct SyntheticRotation {
  RunParameters p;
  std::unique_ptr<Workspace> w;
  int NCoff = 0;
  ObservationCounts counts;
  int nT = 0;
  Grid<float, 3> vTrue, dTrue;  // true source maps (nLng, nLat, nT)
};

inline float TrueVelocity(float xc, float latDeg) {
  const double lat = latDeg * kTwoPi / 360.0;
  return static_cast<float>(430.0 + 80.0 * std::sin(kTwoPi * xc) * std::cos(lat) + 250.0 * std::pow(std::sin(lat), 2));
}

// The true maps, the observations as the readers leave them, and run
// parameters for a rotation (2070 unless told; grid of nTdays one-day maps
// whose bins begin nMidHr hours after UT midnight, passes NITERT).
inline SyntheticRotation MakeSyntheticRotation(int nObs, int nTdays = 30, int NITERT = 8, int rotation = 2070,
                                               int nMidHr = 0) {
  SyntheticRotation r;
  r.w = std::make_unique<Workspace>();
  Workspace& w = *r.w;
  MAP_TZERO(Earth, 1985, 1.0f, 0.01f, kNCar, w.JDCar.data());
  int y0 = 1985;
  float d0 = 1.0f;
  r.NCoff = N_CARRINGTON(y0, d0);
  w.Preset();

  RunParameters& p = r.p;
  p.RRS = p.RRV = p.RRG = 0.1f;
  p.bVcon = p.bGcon = true;
  p.bVNagoya = p.bGNagoya = true;
  p.NITERT = NITERT;
  p.NLVMIN = p.NLGMIN = 100;
  p.NTV = p.NTG = nTdays;
  p.BSOURCE = false;
  const int xc = rotation - r.NCoff;
  p.NMIDHRV = p.NMIDHRG = nMidHr;
  p.XCrot = static_cast<float>(xc);
  p.XCbeg = static_cast<float>(xc) - 0.5f;
  p.XCend = static_cast<float>(xc) + 1.5f;
  p.MJDcntr = 0.5 * (w.JDCar(xc) + w.JDCar(xc + 1)) - 2400000.5;

  // The grid the screening will build.
  int nT = nTdays, iYrRef = 0, nDaysYr = 365;
  double T1 = 0, T2 = 0;
  std::vector<double> xcintd(kNTMax);
  std::vector<float> xcint(kNTMax), doys(kNTMax);
  std::vector<std::int32_t> iyr(kNTMax);
  Grid<float, 2> xcbe({2, kNTMax});
  MkTimes(false, p.MJDcntr, nMidHr, 1.0f, kNTMax, 3.0f, kNLngMax, kNCar, w.JDCar.data(), 0, nT, iYrRef, nDaysYr, xcintd,
          xcint, xcbe.view(), T1, T2, iyr, doys);
  r.nT = nT;
  const XcbeView XCBE(xcbe.data(), {2, nT});
  r.vTrue = Grid<float, 3>({kNLngMax, kNLatMax, nT});
  r.dTrue = Grid<float, 3>({kNLngMax, kNLatMax, nT});
  const float dBase = p.DEN1AU / (p.RRS * p.RRS);
  for (int n = 1; n <= nT; ++n)
    for (int j = 1; j <= kNLatMax; ++j)
      for (int l = 1; l <= kNLngMax; ++l) {
        const float v = TrueVelocity(LngXC(l, XCBE, n, kNLngMax), LatDeg(j, kNLatMax));
        r.vTrue(l, j, n) = v;
        r.dTrue(l, j, n) = dBase * std::pow(500.0f / v, 2.0f);
      }

  // Lines of sight over the days of the grid, both sides of the Sun.
  ObservationSet vs = w.VelocitySet(), gs = w.GLevelSet();
  for (int i = 1; i <= nObs; ++i) {
    const double d = T1 + 0.3 + (T2 - T1 - 0.6) * (i - 0.5) / nObs;
    double lng = 0, lat = 0, rr = 0;
    SunNewcomb8(0, iYrRef, d, lng, lat, rr);
    const float side = (i % 2) ? 1.0f : -1.0f;
    const float xll = side * (12.0f + static_cast<float>((i * 37) % 45));
    const float xdl = static_cast<float>((i * 53) % 80) - 40.0f;
    const double c = std::cos(xll * kTwoPi / 360.0) * std::cos(xdl * kTwoPi / 360.0);
    for (ObservationSet* o : {&vs, &gs}) {
      o->iYr(i) = iYrRef;
      o->Doy(i) = d;
      o->Dist(i) = static_cast<float>(rr);
      o->XLS(i) = static_cast<float>(lng);
      o->XCE(i) = XMAP_SC_POS8(Earth8, iYrRef, d, kNCar, w.JDCar.data());
      o->XLL(i) = xll;
      o->XDL(i) = xdl;
      o->Elo(i) = side * static_cast<float>(std::acos(c) * 360.0 / kTwoPi);
      o->cSource(i) = "SYN" + std::to_string(i % 40) + std::string(9, ' ');
      o->cSource(i).resize(9);
    }
  }

  // Observed values: the model values of the true maps.
  Grid<float, 5> shift({kNLngMax, kNLatMax, kNRadMax, nT, 3});
  Grid<float, 4> dv({kNLngMax, kNLatMax, kNRadMax, nT}), dd({kNLngMax, kNLatMax, kNRadMax, nT}),
      vtmp({kNLngMax, kNLatMax, nT, 3});
  Grid<float, 3> dtmp({kNLngMax, kNLatMax, nT}), xlttmp({kNLngMax, nT, 5});
  Grid<float, 2> a({kNLngMax, nT}), b({kNLngMax, nT}), c({kNLngMax, nT});
  MkShiftdn0n(XCBE, T1, T2, 3.0f, kNLngMax, kNLatMax, kNRadMax, nT, p.SPEED, r.vTrue.view(), r.dTrue.view(),
              shift.view(), dv.view(), dd.view(), p.RRS, kLevelStep, p.CONRV, p.CONRD, p.VLL, p.VUL, vtmp.view(),
              dtmp.view(), xlttmp.view(), a.view(), b.view(), c.view());
  LosStorage store(kNLOSPts, nObs), none(1, 1);
  LosPoints los = store.Points(nObs), in = none.Points(0);
  MkPostd_in(XCBE, T1, T2, nDaysYr, p.RRS, kLevelStep, 0.05f, kNLngMax, kNLatMax, kNRadMax, nT, shift.view(), nObs,
             kNLOSPts, vs, los, 0, in);
  const int np = kNLOSPts * nObs;
  Get4DVal(1, XCBE, T1, T2, p.RRS, kLevelStep, kNLngMax, kNLatMax, kNRadMax, nT, dd.flat(), np, los.XCTIM.flat(),
           los.XLONP.flat(), los.XLAT.flat(), los.RPX.flat(), los.DFAC.flat());
  Get4DVal(1, XCBE, T1, T2, p.RRS, kLevelStep, kNLngMax, kNLatMax, kNRadMax, nT, dv.flat(), np, los.XCTIM.flat(),
           los.XLONP.flat(), los.XLAT.flat(), los.RPX.flat(), los.VFAC.flat());
  std::vector<float> elong(vs.Elo.flat().begin(), vs.Elo.flat().begin() + nObs),
      dist(vs.Dist.flat().begin(), vs.Dist.flat().begin() + nObs), model(static_cast<std::size_t>(nObs)),
      gmwti(static_cast<std::size_t>(nObs)), noIn(1);
  Grid<float, 2> wtsv({kNLOS, nObs}), wtsg({kNLOS, nObs}), share({kNLOS, nObs}), wtpd({kNLOS, nObs});
  MkLOSWeightsm(p.NLOSWV, 0.05f, kNLOS, nObs, elong, dist, wtsv.view(), p.PWRV);
  MkLOSWeightsm(p.NLOSWG, 0.05f, kNLOS, nObs, elong, dist, wtsg.view(), p.PWRG);
  MkVModeltd_in(XCBE, T1, T2, elong, los, wtsv.view(), in, noIn, p.PWV, nObs, 0, kNLOS, r.vTrue.view(),
                r.dTrue.view(), kNLngMax, kNLatMax, nT, p.RRS, model, share.view(), noIn);
  for (int i = 1; i <= nObs; ++i) vs.V(i) = model[static_cast<std::size_t>(i - 1)];
  MkGModeltd_in(XCBE, T1, T2, los, wtsg.view(), p.PWG, p.DEN1AU, in, noIn, nObs, 0, kNLOS, r.dTrue.view(), kNLngMax,
                kNLatMax, nT, p.RRS, model, share.view(), noIn, wtpd.view(), gmwti);
  for (int i = 1; i <= nObs; ++i) {
    gs.G(i) = model[static_cast<std::size_t>(i - 1)];
    // The source point: the closest approach traced to the source surface.
    for (ObservationSet* o : {&vs, &gs}) {
      o->XC(i) = los.XLON(kNLOSPts, i);
      o->Lat(i) = los.XLPROJ(kNLOSPts, i);
    }
  }
  r.counts.NLV = r.counts.NLG = nObs;
  std::fill_n(w.NBSV.data(), kNOBS, 1);
  std::fill_n(w.NBSG.data(), kNOBS, 1);
  return r;
}

}  // namespace scintomo::testing_support

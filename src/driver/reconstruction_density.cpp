// The density side of a pass: the density map prepared on its grid, the
// density phase (traceback on the g-level grid, model g-levels, ratios,
// map update), and between passes the 1 AU density and g-level mean fitted
// to the in-situ densities.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "report/say.hpp"
#include "output/los_map.hpp"
#include "output/m_s_comp.hpp"
#include "driver/reconstruction_steps.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"
#include "tomography/fill_list_output.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/map_update.hpp"
#include "tomography/model_values.hpp"
#include "tomography/traceback.hpp"

namespace scintomo {
namespace {

// Whole-map fills, the anti-Earth limits and the smoothing of one map of
// grid g between two phases (steps 3.1 and 8).
void FillAndLimit(Passes& ps, int kind, int iteration, R3& M, const TimeGrid& g, float hole, float Const,
                  float vMax, float vMin, float angle, float conr, float cont, float anday, R3& scratch) {
  const RunParameters& p = ps.p;
  // Kind 0 is the density map and kind 1 the velocity map, going by the callers. The whole-series
  // hole fills come first; then each map is limited in the band and filled with conr. The time
  // smoothing runs after the loop, so it reads every map already limited and filled.
  FillWholeT(kind, iteration, p.NITERT, g.XCBE, kNLngMax, kNLatMax, g.NT, hole, Map(M, g));
  FillMaptn(0, g.XCBE, kNLngMax, kNLatMax, g.NT, Const, Map(M, g));
  const View<const float, 1> xcint(g.XCINT.data(), {g.NT + 1});
  // Each map is limited, filled and smoothed on its own: the maps run on
  // OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int n = 1; n <= g.NT; ++n) {
    FillMapOLS(2, g.XCBE, xcint, kNLngMax, kNLatMax, g.NT, n, p.RRS, p.SPEED, kCellsPerRot, vMax, vMin, angle,
               Map(M, g));
    FillSlice(M, g, n, conr);
  }
  SmoothInTimeAndFill(M, g, cont, anday, scratch);
}

// Mass-velocity relation: velocity maps from the density maps.
void VelocityFromDensity(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const TimeGrid& g = ps.s.G;
  float DENEQ = 0.0f;
  // DENEQ comes from the whole density series, and every density slice is then turned into a
  // velocity slice of VMAPD on the g-level grid.
  DenEq3(kNLngMax, kNLatMax, g.NT, Map(w.DMAP, g), p.RRS, p.FALLOFF, DENEQ);
  (ListLine() << "Solar equatorial mv^2 = constant value DENEQ =" << DENEQ).Print();
  for (int n = 1; n <= g.NT; ++n)
    Mk_D2Vn(kSlice, Slice(w.DMAP, n), Slice(w.VMAPD, n), DENEQ, p.SPEED, p.FALLOFF, p.RRS);
  // On different grids, DMAPV serves as the transfer target and is overwritten. V.NT slices of it
  // are then copied into VMAP.
  if (GridsCoincide(ps.s)) {
    std::copy_n(w.VMAPD.data(), g.NT * kSlice, w.VMAP.data());
  } else {
    DensityToVGrid(ps, w.VMAPD, w.DMAPV, p.CONSTG);
    std::copy_n(w.DMAPV.data(), ps.s.V.NT * kSlice, w.VMAP.data());
  }
  // Only in the last density phase is the velocity from the density kept as VMAPHOLE, the velocity
  // map with holes used by the products.
  if (ps.Last(ps.iterG)) std::copy_n(w.VMAP.data(), ps.s.V.NT * kSlice, w.VMAPHOLE.data());
}

// The in-situ densities accepted in this pass: in [DMIN, DMAX] and in use.
template <class F>
int ForAcceptedInsitu(Passes& ps, F&& f) {
  Workspace& w = ps.w;
  int n = 0;
  // In-situ entries follow the NLG IPS entries, at NLG+1..NLG+N_ING. The returned count is the
  // divisor of the means in AdjustDensityBase.
  for (int i = ps.s.NLG + 1; i <= ps.s.NLG + ps.s.N_ING; ++i) {
    const float d = w.GOBS(i);
    if (IsBad(d) || d < ps.p.DMIN || d > ps.p.DMAX || w.NBSG(i) == 0) continue;
    f(i);
    ++n;
  }
  return n;
}

}  // namespace

void DensityPreparation(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const TimeGrid& g = ps.s.G;
  if (ps.s.bGphase || p.BVMV2) {
    const float r2 = p.RRS * p.RRS;
    // The density limits AEMAXD and AEMIND are divided by RRS squared; an RRS of 15 divides them
    // by 225.
    FillAndLimit(ps, 0, ps.ITER, w.DMAP, g, ps.NHOLEG, p.CONSTG, p.AEMAXD / r2, p.AEMIND / r2, p.AEANGD, p.CONRD,
                 p.CONDT, p.ANDAYG, w.DTMP);
  }
  if (ps.s.bGphase) {
    // The density phase traces with VMAPD, so the velocity is carried onto the g-level grid and
    // filled with the density filter constants CONRD, CONDT and ANDAYG.
    TransferVelocityToG(ps, w.VMAP, w.VMAPD, p.CONSTV);
    FillWholeT(1, ps.ITER, p.NITERT, g.XCBE, kNLngMax, kNLatMax, g.NT, ps.NHOLEG, Map(w.VMAPD, g));
    MapFillSequence(ps, w.VMAPD, g, p.CONRD, p.CONDT, p.ANDAYG, w.DTMP);
  }
}

void DensityPhase(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  RunState& s = ps.s;
  const TimeGrid& g = s.G;
  // iterG counts density phases from 1. Last and the GRATION slot both use the incremented value.
  ++ps.iterG;
  const bool last = ps.Last(ps.iterG);
  TraceWind(ps, g, 'G', w.VMAPD, w.DMAP);
  // With BVMV2 the velocity maps are rebuilt from the density only after this trace, so the trace
  // uses the velocity of before.
  if (p.BVMV2) VelocityFromDensity(ps);

  // Entries 1..NLG are IPS g-levels and NLG+1..n are in-situ points. N and NIN size the spans
  // passed below.
  const int NLG = s.NLG, nIn = s.N_ING, n = NLG + nIn;
  const auto N = static_cast<std::size_t>(n), NIN = static_cast<std::size_t>(nIn);
  const LosPoints los = LineOfSightPoints(w, NLG);
  const LosPoints in = InsituPoints(w, nIn);
  MkPostd_in(g.XCBE, g.XCtbeg, g.XCtend, g.nDaysYr, p.RRS, kLevelStep, 0.05f, kNLngMax, kNLatMax, kNRadMax, g.NT,
             ShiftView(w.XCSHIFT, g.NT), NLG, kNLOSPts, GLevelsInUse(w), los, nIn, in, &ps.positionsG);
  if (last && p.BWRITELOS) WriteLOSMapVG_in(1, kNLOSPts, NLG, nIn, g.NT, w.NBSG.view(), s.NCoff, los, in);

  const auto ddfact = FactorView(w.DDFACT, g.NT).flat();
  // Line-of-sight points (kNLOSPts per IPS source) and in-situ points get their DDFACT factors
  // into DFAC in two separate calls.
  Get4DVal(1, g.XCBE, g.XCtbeg, g.XCtend, p.RRS, kLevelStep, kNLngMax, kNLatMax, kNRadMax, g.NT, ddfact,
           kNLOSPts * NLG, los.XCTIM.flat(), los.XLONP.flat(), los.XLAT.flat(), los.RPX.flat(), los.DFAC.flat());
  Get4DVal(1, g.XCBE, g.XCtbeg, g.XCtend, p.RRS, kLevelStep, kNLngMax, kNLatMax, kNRadMax, g.NT, ddfact, nIn,
           in.XCTIM.flat(), in.XLONP.flat(), in.XLAT.flat(), in.RPX.flat(), in.DFAC.flat());

  const View<float, 2> WTSG(w.WTSG.data(), {kNLOS, NLG}), GWTIJ(w.GWTIJ.data(), {kNLOS, NLG});
  MkGModeltd_in(g.XCBE, g.XCtbeg, g.XCtend, los, WTSG, p.PWG, s.DEN1AU, in, w.WTSG_IN.flat().first(NIN), NLG, nIn,
                kNLOS, Map(w.DMAP, g), kNLngMax, kNLatMax, g.NT, p.RRS, w.GMOD2.flat().first(N), GWTIJ,
                w.GWTIJ_IN.flat().first(NIN), View<float, 2>(w.WTPD.data(), {kNLOS, NLG}), w.GMWTI.flat().first(N));

  // Observed g-levels: IPS as observed, in-situ densities as the g-level
  // they stand for, optionally mapped to the fitted g-level mean.
  for (int i = 1; i <= n; ++i) {
    float& g_i = w.GOBSS(i);
    if (i <= NLG) {
      g_i = w.GOBS(i);
    } else {
      // A bad converted in-situ value takes the entry out of use before the mean mapping, which
      // only touches entries in use with a good value.
      g_i = InsituGLevel(w.GOBS(i), w.DISTG(i), s.DEN1AU, p.PWG);
      if (IsBad(g_i)) w.NBSG(i) = 0;
    }
    if (p.bDinsitu && w.NBSG(i) != 0 && !IsBad(g_i)) g_i = MapToMean(g_i, s.GMEAN, p.GLIMM, p.GLIMP);
    // IPS weights are row 1 of WTSG. In-situ weights come from WTSG_IN at the offset i - NLG. A
    // zero weight drops the entry.
    const float weight = i <= NLG ? w.WTSG(1, i) : w.WTSG_IN(i - NLG);
    if (weight == 0.0f) {
      w.NBSG(i) = 0;
      w.GMOD2(i) = 1.0f;
    }
  }
  float r = 0.0f;
  // Mode 2 yields the fixes, the sigmas and the summed ratio r over all n entries, in-situ
  // included.
  FixModeltdn(2, n, w.GOBSS.flat().first(N), w.GMOD2.flat().first(N), p.PWG, w.NBSG.flat().first(N), ps.GSIG,
              w.FIX.flat().first(N), w.GSSIG.flat().first(N), r);
  if (last && p.BWRITEMS)
    WriteM_SComp8(2, s.NCoff, g.XCINT, ps.iterG, "gts1941_00.txt", g.NT, NLG, nIn, p.PWG, r,
                  {w.SRCGG.view(), w.DOYSG8.view(), w.XCEG.view(), w.GOBSS.view(), w.GMOD2.view(), w.FIX.view(),
                   w.GSSIG.view(), w.NBSG.view()},
                  los, in);
  // GRATION holds one ratio per density phase at index iterG, and NoLongerConverging compares it
  // with the two before it.
  w.GRATION.data()[ps.iterG] = r;
  if (NoLongerConverging(w.GRATION.data(), ps.iterG))
    std::cout << " THE SUMMED DENSITY RATIO IS NO LONGER CONVERGING\n";

  const MapUpdateWork work{Map(w.ANMAPD, g),  Map(w.AWTMAPD, g),
                           Map(w.DMAD, g),    Map(w.FIXMD, g),
                           Map(w.WTSMD, g),   Map(w.DMEANFD, g),
                           Map(w.DFIXM2D, g), View<float, 2>(w.WTPD.data(), {kNLOS, NLG}),
                           w.WTPD_IN.flat().first(NIN), Map(w.DTMP, g)};
  // The limit switch is passed as 1 only in pass LIMITOG. ANMAPD and AWTMAPD, filled through work,
  // are later read by the error volumes of the products.
  MkDMaptdn0n_in(los, in, GWTIJ, w.GWTIJ_IN.flat().first(NIN), w.FIX.flat().first(N), NLG, nIn, kNLOS, kNLngMax,
                 kNLatMax, g.NT, Map(w.DMAP, g), p.ANLIMITG, w.GSSIG.flat().first(N), p.GSIGB, ps.bLimitG ? 1 : 0,
                 w.NBSG.flat().first(N), ps.DMAPSIG, work, kXCRANGE, p.CONRD, p.CONDT, p.ANDAYG);

  // dMax is 500 divided by RRS squared, about 2.22 for an RRS of 15. In the last phase DMAPHOLE
  // takes each slice before the clamp to [0, dMax].
  const float dMax = 500.0f / (p.RRS * p.RRS);
  for (int k = 1; k <= g.NT; ++k) {
    if (last) std::copy_n(Slice(w.DMAP, k), kSlice, Slice(w.DMAPHOLE, k));
    ArrR4SetMinMax(-kSlice, Slice(w.DMAP, k), 0.0f, dMax);
  }
}

void AdjustDensityBase(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  RunState& s = ps.s;
  // Nothing is fitted unless bDinsitu or bGmeanFit is set.
  if (!p.bDinsitu && !p.bGmeanFit) return;
  double sum = 0.0;
  const int n = ForAcceptedInsitu(ps, [&](int i) { sum += w.GOBS(i); });
  // With no accepted point, both values are kept as they are rather than divided by zero.
  if (n == 0) {
    Say("QUOR2020", "W", "NoInsitu",
        "no in-situ density accepted in this pass: the 1 AU density and the g-level mean stay as they are");
    return;
  }
  if (p.bDinsitu) {
    const float old = s.DEN1AU;
    // DEN1AU becomes the plain mean of the accepted in-situ densities.
    s.DEN1AU = static_cast<float>(sum / n);
    if (std::fabs(s.DEN1AU - old) > 1.0e-6f)
      (ListLine() << "The old 1 AU density" << old << " has been changed to" << s.DEN1AU).Print();
  }
  // The g-level mean is fitted after DEN1AU, so each conversion uses the new 1 AU density.
  // Accepted densities are never bad, so InsituGLevel adds no bad values to gsum.
  if (p.bGmeanFit) {
    double gsum = 0.0;
    ForAcceptedInsitu(ps, [&](int i) { gsum += InsituGLevel(w.GOBS(i), w.DISTG(i), s.DEN1AU, p.PWG); });
    const float old = s.GMEAN;
    s.GMEAN = static_cast<float>(gsum / n);
    if (std::fabs(s.GMEAN - old) > 1.0e-6f)
      (ListLine() << "The old G-level mean" << old << " has been changed to" << s.GMEAN).Print();
  }
}

void PrepareNextVelocityPhase(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  // The velocity map is prepared with the velocity constants and iterV, with VZTMP as scratch.
  FillAndLimit(ps, 1, ps.iterV, w.VMAP, ps.s.V, ps.NHOLEV, p.CONSTV, p.AEMAXV, p.AEMINV, p.AEANGV, p.CONRV, p.CONVT,
               p.ANDAYV, w.VZTMP);
}

void RetraceForVelocity(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const TimeGrid& v = ps.s.V;
  // The velocity phase traces with a density on its own grid: the density is carried into DMAPV
  // and filled with the velocity filter constants before the trace.
  TransferDensityToV(ps, w.DMAP, w.DMAPV, p.CONSTG);
  FillWholeT(0, ps.ITER, p.NITERT, v.XCBE, kNLngMax, kNLatMax, v.NT, ps.NHOLEV, Map(w.DMAPV, v));
  MapFillSequence(ps, w.DMAPV, v, p.CONRV, p.CONVT, p.ANDAYV, w.VZTMP);
  TraceWind(ps, v, 'V', w.VMAP, w.DMAPV);
}

}  // namespace scintomo

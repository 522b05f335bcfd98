// The velocity phase of a pass: line-of-sight positions through the shift
// cube, model velocities, observed-to-model ratios and the map update.
#include <algorithm>
#include <iostream>

#include "report/say.hpp"
#include "console/text.hpp"
#include "output/los_map.hpp"
#include "output/m_s_comp.hpp"
#include "driver/reconstruction_steps.hpp"
#include "numerics/array_ops.hpp"
#include "tomography/fill_list_output.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/map_update.hpp"
#include "tomography/model_values.hpp"
#include "tomography/traceback.hpp"

namespace scintomo {

// Only the time counts are compared. A cube traced on the other grid passes whenever both grids
// have the same NT.
void RequireShiftOn(const Passes& ps, const TimeGrid& g) {
  if (ps.s.shiftNT == g.NT) return;
  Say("QUOR2020", "F", "ShiftGrid",
      "the shift cube holds " + cInt2Str(ps.s.shiftNT) + " map times, the grid in use " + cInt2Str(g.NT));
}

namespace {

// Mass-velocity relation: density maps from the velocity maps.
void DensityFromVelocity(Passes& ps) {
  // The velocity maps give SPEEDEQ through VelEq3. Each V-grid slice is then turned into a density
  // slice in DMAPV, and the result is carried to DMAP on the G grid.
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const TimeGrid& v = ps.s.V;
  float SPEEDEQ = 0.0f;
  VelEq3(kNLngMax, kNLatMax, v.NT, Map(w.VMAP, v), SPEEDEQ);
  (ListLine() << "Solar equatorial mv^2 = constant value SPEEDEQ =" << SPEEDEQ).Print();
  for (int n = 1; n <= v.NT; ++n)
    Mk_V2Dn(kSlice, Slice(w.VMAP, n), Slice(w.DMAPV, n), SPEEDEQ, ps.s.DEN1AU, p.FALLOFF, p.RRS);
  if (GridsCoincide(ps.s)) {
    std::copy_n(w.DMAPV.data(), v.NT * kSlice, w.DMAP.data());
  } else {
    // VMAPD serves as the scratch target here, so its previous contents are overwritten.
    VelocityToGGrid(ps, w.DMAPV, w.VMAPD, p.CONSTV);
    std::copy_n(w.VMAPD.data(), ps.s.G.NT * kSlice, w.DMAP.data());
  }
  // On the final velocity iteration, the density map before any density update is kept in
  // DMAPHOLE.
  if (ps.Last(ps.iterV)) std::copy_n(w.DMAP.data(), ps.s.G.NT * kSlice, w.DMAPHOLE.data());
}

}  // namespace

// iterV starts at -1, so the first pass runs as iteration 0, and last holds when iterV reaches
// NITERT. The order of steps matters: optional density from velocity, positions through the shift
// cube, change factors, model values, weight check, ratios, map update, then clamping.
void VelocityPhase(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  RunState& s = ps.s;
  const TimeGrid& v = s.V;
  ++ps.iterV;
  const bool last = ps.Last(ps.iterV);
  if (p.BGMV2) DensityFromVelocity(ps);

  // Observation indices 1..NLV are lines of sight and NLV+1..n are in-situ points.
  const int NLV = s.NLV, nIn = s.N_INV, n = NLV + nIn;
  const LosPoints los = LineOfSightPoints(w, NLV);
  const LosPoints in = InsituPoints(w, nIn);
  // This check must come before MkPostd_in, which reads the shift cube with v's time extent.
  RequireShiftOn(ps, v);
  MkPostd_in(v.XCBE, v.XCtbeg, v.XCtend, v.nDaysYr, p.RRS, kLevelStep, 0.05f, kNLngMax, kNLatMax, kNRadMax, v.NT,
             ShiftView(w.XCSHIFT, v.NT), NLV, kNLOSPts, w.VelocitySet(), los, nIn, in, &ps.positionsV);
  if (last && p.BWRITELOS) WriteLOSMapVG_in(0, kNLOSPts, NLV, nIn, v.NT, w.NBSV.view(), s.NCoff, los, in);

  // Change factors at the line-of-sight and in-situ points; the cube's
  // levels start at the source surface.
  const auto ddfact = FactorView(w.DDFACT, v.NT).flat(), dvfact = FactorView(w.DVFACT, v.NT).flat();
  const int np = kNLOSPts * NLV;
  // Each pair sends one factor cube to its output: density factors to DFAC, velocity factors to
  // VFAC.
  for (auto [cube, out] : {std::pair{ddfact, los.DFAC.flat()}, std::pair{dvfact, los.VFAC.flat()}})
    Get4DVal(1, v.XCBE, v.XCtbeg, v.XCtend, p.RRS, kLevelStep, kNLngMax, kNLatMax, kNRadMax, v.NT, cube, np,
             los.XCTIM.flat(), los.XLONP.flat(), los.XLAT.flat(), los.RPX.flat(), out);
  for (auto [cube, out] : {std::pair{ddfact, in.DFAC.flat()}, std::pair{dvfact, in.VFAC.flat()}})
    Get4DVal(1, v.XCBE, v.XCtbeg, v.XCtend, p.RRS, kLevelStep, kNLngMax, kNLatMax, kNRadMax, v.NT, cube, nIn,
             in.XCTIM.flat(), in.XLONP.flat(), in.XLAT.flat(), in.RPX.flat(), out);

  const auto N = static_cast<std::size_t>(n);
  const View<float, 2> WTSV(w.WTSV.data(), {kNLOS, NLV}), VWTIJ(w.VWTIJ.data(), {kNLOS, NLV});
  MkVModeltd_in(v.XCBE, v.XCtbeg, v.XCtend, w.XEV.flat().first(static_cast<std::size_t>(NLV)), los, WTSV, in,
                w.WTSV_IN.flat().first(static_cast<std::size_t>(nIn)), p.PWV, NLV, nIn, kNLOS, Map(w.VMAP, v),
                Map(w.DMAPV, v), kNLngMax, kNLatMax, v.NT, p.RRS, w.VMOD.flat().first(N), VWTIJ,
                w.VWTIJ_IN.flat().first(static_cast<std::size_t>(nIn)));

  // Observations without weight (outside every time bin) sit out this pass.
  for (int i = 1; i <= n; ++i) {
    // For lines of sight the weight is taken from the first row of WTSV. For in-situ points it is
    // offset by NLV: with NLV = 300, i = 301 reads WTSV_IN(1).
    const float weight = i <= NLV ? w.WTSV(1, i) : w.WTSV_IN(i - NLV);
    // A zero-weight observation is taken out of use. Its model value is set to SPEED so that the
    // ratio step still has a defined value.
    if (weight == 0.0f) {
      w.NBSV(i) = 0;
      w.VMOD(i) = p.SPEED;
    }
  }
  // FixModeltdn writes the summed observed-to-model ratio into r.
  float r = 0.0f;
  FixModeltdn(1, n, w.VOBS.flat().first(N), w.VMOD.flat().first(N), p.PWV, w.NBSV.flat().first(N), ps.VSIG,
              w.FIX.flat().first(N), w.VSSIG.flat().first(N), r);
  if (last && p.BWRITEMS)
    WriteM_SComp8(1, s.NCoff, v.XCINT, ps.iterV, "vts1941_00.txt", v.NT, NLV, nIn, p.PWV, r,
                  {w.SRCV.view(), w.DOYSV8.view(), w.XCEV.view(), w.VOBS.view(), w.VMOD.view(), w.FIX.view(),
                   w.VSSIG.view(), w.NBSV.view()},
                  los, in);
  // VRATION is indexed from 0 by iterV, one entry per velocity iteration.
  w.VRATION.data()[ps.iterV] = r;
  if (NoLongerConverging(w.VRATION.data(), ps.iterV))
    std::cout << " THE SUMMED VELOCITY RATIO IS NO LONGER CONVERGING\n";

  const MapUpdateWork work{Map(w.ANMAPV, v),  Map(w.AWTMAPV, v),
                           Map(w.VMAV, v),    Map(w.FIXMV, v),
                           Map(w.WTSMV, v),   Map(w.VMEANFV, v),
                           Map(w.VFIXM2V, v), View<float, 2>(w.WTPV.data(), {kNLOS, NLV}),
                           w.WTPV_IN.flat().first(static_cast<std::size_t>(nIn)), Map(w.VZTMP, v)};
  // bLimitV reaches the update as an int, 1 or 0. The update writes into VMAP using the work maps
  // above.
  MkVMaptdn0n_in(los, in, VWTIJ, w.VWTIJ_IN.flat().first(static_cast<std::size_t>(nIn)), w.FIX.flat().first(N), NLV,
                 nIn, kNLOS, kNLngMax, kNLatMax, v.NT, Map(w.VMAP, v), p.ANLIMITV, p.VLIM, w.VSSIG.flat().first(N),
                 p.VSIGB, ps.bLimitV ? 1 : 0, w.NBSV.flat().first(N), ps.VMAPSIG, work, kXCRANGE, p.CONRV, p.CONVT,
                 p.ANDAYV);

  // On the last iteration, each slice is saved to VMAPHOLE before clamping, so VMAPHOLE holds the
  // unclamped map. Every slice is then limited to the range VLL to VUL, which is 100 to 1500 by
  // default.
  for (int k = 1; k <= v.NT; ++k) {
    if (last) std::copy_n(Slice(w.VMAP, k), kSlice, Slice(w.VMAPHOLE, k));
    ArrR4SetMinMax(-kSlice, Slice(w.VMAP, k), p.VLL, p.VUL);
  }
}

}  // namespace scintomo

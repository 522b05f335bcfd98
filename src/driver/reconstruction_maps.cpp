// Map operations the passes repeat: views on a grid, the map-fill sequence,
// moving a map between the two time grids, and the kinematic model.
#include <algorithm>
#include <cmath>

#include "report/say.hpp"
#include "driver/reconstruction_steps.hpp"
#include "tomography/map_transfer.hpp"
#include "tomography/traceback.hpp"

namespace scintomo {

// Binds the parameters, workspace and run state, and sizes the traceback work grids once for
// kNTMax map times so that either time grid fits. The four sigmas are copied into fields here
// because p is const.
Passes::Passes(const RunParameters& par, Workspace& ws, RunState& st)
    : p(par), w(ws), s(st),
      XLTTMP({kNLngMax, kNTMax, 5}), XLTMP({kNLngMax, kNTMax}), XLTMPT({kNLngMax, kNTMax}),
      DTMPT({kNLngMax, kNTMax}) {
  VSIG = p.VSIG;
  GSIG = p.GSIG;
  VMAPSIG = p.VMAPSIG;
  DMAPSIG = p.DMAPSIG;
  // The hole thresholds scale with the number of map times: NT = 44 and CONSTV = 1.0 give NHOLEV =
  // 44.0. BeforeFirstPass hands these values to FillWholeT.
  NHOLEV = static_cast<float>(s.V.NT) * p.CONSTV;
  NHOLEG = static_cast<float>(s.G.NT) * p.CONSTG;
}

// Each iteration of the parallel loop fills only slice n. The time smoothing reads across map
// times, so it runs after the loop has joined and every slice is filled. ps is not used.
void MapFillSequence(Passes& ps, R3& M, const TimeGrid& g, float conr, float cont, float anday, R3& scratch) {
  // Every map is filled and smoothed on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int n = 1; n <= g.NT; ++n) FillSlice(M, g, n, conr);
  SmoothInTimeAndFill(M, g, cont, anday, scratch);
  (void)ps;
}

// Exact float comparisons: the grids count as the same only when NT, the first two XCBE entries
// and both time bounds are equal.
bool GridsCoincide(const RunState& s) {
  return s.V.NT == s.G.NT && s.V.XCBE(1, 1) == s.G.XCBE(1, 1) && s.V.XCBE(2, 1) == s.G.XCBE(2, 1) &&
         s.V.XCtbeg == s.G.XCtbeg && s.V.XCtend == s.G.XCtend;
}

// The target is the G grid (its XCBE and time bounds), interpolated from the V grid's time bounds
// and NT. This always interpolates and fills holes, even when the grids coincide.
void TransferVelocityToG(Passes& ps, R3& from, R3& to, float Const) {
  const TimeGrid& v = ps.s.V;
  const TimeGrid& g = ps.s.G;
  CopyVtoVDn(1, g.XCBE, g.XCtbeg, g.XCtend, v.XCtbeg, v.XCtend, kNLngMax, kNLatMax, v.NT, g.NT, Const, Map(from, v),
             Map(to, g));
}

void TransferDensityToV(Passes& ps, R3& from, R3& to, float Const) {
  const TimeGrid& v = ps.s.V;
  const TimeGrid& g = ps.s.G;
  CopyDtoDVn(1, v.XCBE, v.XCtbeg, v.XCtend, g.XCtbeg, g.XCtend, kNLngMax, kNLatMax, g.NT, v.NT, Const, Map(from, g),
             Map(to, v));
}

// When the grids coincide, the V and G maps share NT and layout, so a flat copy of G.NT * kSlice
// values replaces the interpolation and skips its hole filling.
void VelocityToGGrid(Passes& ps, R3& from, R3& to, float Const) {
  if (GridsCoincide(ps.s))
    std::copy_n(from.data(), ps.s.G.NT * kSlice, to.data());
  else
    TransferVelocityToG(ps, from, to, Const);
}

void DensityToVGrid(Passes& ps, R3& from, R3& to, float Const) {
  if (GridsCoincide(ps.s))
    std::copy_n(from.data(), ps.s.V.NT * kSlice, to.data());
  else
    TransferDensityToV(ps, from, to, Const);
}

// Builds the shift cube XCSHIFT and the change-factor cubes DVFACT and DDFACT for nT map times of
// grid g, from the maps V and D.
void TraceWind(Passes& ps, const TimeGrid& g, char grid, R3& V, R3& D) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const int nT = g.NT;
  MkShiftdn0n(g.XCBE, g.XCtbeg, g.XCtend, kXCRANGE, kNLngMax, kNLatMax, kNRadMax, nT, p.SPEED, Map(V, g), Map(D, g),
              ShiftView(w.XCSHIFT, nT), FactorView(w.DVFACT, nT), FactorView(w.DDFACT, nT), p.RRS, kLevelStep, p.CONRV,
              p.CONRD, p.VLL, p.VUL, View<float, 4>(w.VTMP.data(), {kNLngMax, kNLatMax, nT, 3}), Map(w.DTMP, g),
              View<float, 3>(ps.XLTTMP.data(), {kNLngMax, nT, 5}), View<float, 2>(ps.XLTMP.data(), {kNLngMax, nT}),
              View<float, 2>(ps.XLTMPT.data(), {kNLngMax, nT}), View<float, 2>(ps.DTMPT.data(), {kNLngMax, nT}));
  // Records which grid the cube was traced on, so that RequireShiftOn can refuse a grid whose NT
  // differs.
  ps.s.shiftGrid = grid;
  ps.s.shiftNT = nT;
}

// The views must be given in the field order of ObservationSet.
ObservationSet GLevelsInUse(Workspace& w) {
  return {w.CGGFILES.view(), w.SRCGV.view(), w.SRCGG.view(), w.IYRFG.view(), w.IRECG.view(), w.IYRSG.view(),
          w.DOYSG8.view(),   w.DISTG.view(), w.XLSG.view(),  w.XLLG.view(),  w.XDLG.view(),  w.XCEG.view(),
          w.XEG.view(),      w.XCG.view(),   w.YLG.view(),   w.VVOBS.view(), w.GOBS.view(),  w.IXPG.view(),
          w.IYPG.view(),     w.IMJDG.view()};
}

// The workspace line-of-sight arrays are viewed as kNLOSPts points by n lines of sight.
LosPoints LineOfSightPoints(Workspace& w, int n) {
  const std::array<int, 2> e{kNLOSPts, n};
  return {View<double, 2>(w.XCTIM.data(), e),       View<float, 2>(w.XLONP.data(), e),
          View<float, 2>(w.XLAT.data(), e),         View<float, 2>(w.RPX.data(), e),
          View<float, 2>(w.XLON.data(), e),         View<float, 2>(w.XLPROJ.data(), e),
          View<double, 2>(w.XCTPR.data(), e),       View<std::int32_t, 2>(w.LON.data(), e),
          View<std::int32_t, 2>(w.LAT.data(), e),   View<std::int32_t, 2>(w.ITIM.data(), e),
          View<float, 2>(w.VFAC.data(), e),         View<float, 2>(w.DFAC.data(), e)};
}

// The in-situ arrays get the same layout with one point per observation, so the same geometry
// calls serve both.
LosPoints InsituPoints(Workspace& w, int nIn) {
  const std::array<int, 2> e{1, nIn};
  return {View<double, 2>(w.XCTIM_IN.data(), e),     View<float, 2>(w.XLONP_IN.data(), e),
          View<float, 2>(w.XLAT_IN.data(), e),       View<float, 2>(w.RPX_IN.data(), e),
          View<float, 2>(w.XLON_IN.data(), e),       View<float, 2>(w.XLPROJ_IN.data(), e),
          View<double, 2>(w.XCTPR_IN.data(), e),     View<std::int32_t, 2>(w.LON_IN.data(), e),
          View<std::int32_t, 2>(w.LAT_IN.data(), e), View<std::int32_t, 2>(w.ITIM_IN.data(), e),
          View<float, 2>(w.VFAC_IN.data(), e),       View<float, 2>(w.DFAC_IN.data(), e)};
}

}  // namespace scintomo

// Before the first pass: whole maps filled, the density map carried onto
// the velocity grid, first fills and smoothing, and the first kinematic
// model of the velocity grid.
#include <algorithm>

#include "driver/reconstruction_steps.hpp"
#include "tomography/fill.hpp"
#include "tomography/grid_sphere.hpp"

namespace scintomo {

void BeforeFirstPass(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const TimeGrid& v = ps.s.V;
  const TimeGrid& g = ps.s.G;
  FillWholeT(0, 0, p.NITERT, g.XCBE, kNLngMax, kNLatMax, g.NT, ps.NHOLEG, Map(w.DMAP, g));
  FillWholeT(1, 0, p.NITERT, v.XCBE, kNLngMax, kNLatMax, v.NT, ps.NHOLEV, Map(w.VMAP, v));

  DensityToVGrid(ps, w.DMAP, w.DMAPV, p.CONSTG);
  if (p.BVPROXY) FillWholeT(1, 0, p.NITERT, v.XCBE, kNLngMax, kNLatMax, v.NT, ps.NHOLEV, Map(w.DMAPV, v));
  if (p.BDPROXY) {
    VelocityToGGrid(ps, w.VMAP, w.VMAPD, p.CONSTV);
    FillWholeT(1, 0, p.NITERT, g.XCBE, kNLngMax, kNLatMax, g.NT, ps.NHOLEG, Map(w.VMAPD, g));
  }
  if (!p.BVPROXY) {
    FillMaptn(0, v.XCBE, kNLngMax, kNLatMax, v.NT, p.CONSTV, Map(w.VMAP, v));
    MapFillSequence(ps, w.DMAPV, v, p.CONRV, p.CONVT, p.ANDAYV, w.VZTMP);
    MapFillSequence(ps, w.VMAP, v, p.CONRV, p.CONVT, p.ANDAYV, w.VZTMP);
  }
  TraceWind(ps, v, 'V', w.VMAP, w.DMAPV);
  for (int n = 1; n <= v.NT; ++n)
    GridSphere2D(kXCRANGE, kNLngMax, kNLatMax, 1, SliceLevel(w.VMAP, n), p.CONRV, 1, 0.0f, 0.0f);
}

}  // namespace scintomo

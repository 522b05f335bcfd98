// Transfer of source maps between the velocity and the density time grids.
#pragma once

#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"

namespace scintomo {

// Resamples the velocity maps VMAP (nLng, nLat, nTs) of the source time grid
// [T1s, T2s] onto the target time grid [T1t, T2t] of nTt maps with the
// Carrington ranges XCBE (2, nTt), into VMAPD (nLng, nLat, nTt):
//   1. every point's time series is interpolated linearly at the target times
//      (bad where a neighbouring value is bad or beyond one step outside);
//   2. Mode 1 and 2: target values still bad receive the mean of the source
//      maps at the same Carrington variable, weighted exp(-(Const dt)^2) for a
//      source map dt days away (skipped when (Const dt)^2 >= 50, and in Mode 2
//      when |dt| < 1.5 days); bad when no source value contributes.
void CopyVtoVDn(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s, int nLng,
                int nLat, int nTs, int nTt, float Const, View<const float, 3> VMAP,
                View<float, 3> VMAPD);

// The same for the density maps DMAP of the density grid onto the velocity
// grid, into DMAPV.
void CopyDtoDVn(int Mode, XcbeView XCBE, double T1t, double T2t, double T1s, double T2s, int nLng,
                int nLat, int nTs, int nTt, float Const, View<const float, 3> DMAP,
                View<float, 3> DMAPV);

}  // namespace scintomo

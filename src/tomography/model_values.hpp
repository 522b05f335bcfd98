// Model values of the observations: what each velocity or g-level observation
// would be if the current source maps were true, and each segment's share of
// that value; conversions between g-level and density.
#pragma once

#include <span>

#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {

// Model velocity VMOD (nObs + nIn) of the velocity observations.
//   Elong (nObs)         elongation of each line of sight, degrees
//   los, insitu          traced-back points (41 x nObs, 1 x nIn) with VFAC, DFAC
//   WTSV (nLOS, nObs)    IPS weights of the segments; WTSV_IN (nIn)
//   PWV                  density-fluctuation power of the velocity weighting
//   VMAP, DMAPV          source velocity (km/s) and density maps (nLng, nLat, nT)
// Out: VMOD; VWTIJ (nLOS, nObs) and VWTIJ_IN (nIn), the shares of the segments
// in the model value (adding up to 1 per line of sight; 1 for in-situ points).
// A segment's weight is N^(2 PWV) WTSV with N the density there; negative
// densities are replaced by 0.001 and counted in a line on standard output.
// A bad map value at a source point ends the run through Say. A point
// without a source point (HasSourcePoint) has share 0; an observation with
// none has a bad VMOD.
// Observations are independent: the loops run on OpenMP threads.
void MkVModeltd_in(XcbeView XCBE, double T1, double T2, std::span<const float> Elong,
                   const LosPoints& los, View<const float, 2> WTSV, const LosPoints& insitu,
                   std::span<const float> WTSV_IN, float PWV, int nObs, int nIn, int nLOS,
                   View<const float, 3> VMAP, View<const float, 3> DMAPV, int nLng, int nLat,
                   int nT, float RRS, std::span<float> VMOD, View<float, 2> VWTIJ,
                   std::span<float> VWTIJ_IN);

// Model g-level GMOD2 (nObs + nIn) of the g-level observations: the weighted
// density-fluctuation level relative to the undisturbed wind N0 = DEN1AU/R^2,
// (N/N0)^(2 PWG) for an in-situ point.
//   WTSG (nLOS, nObs), WTSD_IN (nIn)   segment weights
//   DMAP                               source density map (nLng, nLat, nT)
// Out: GMOD2; GWTIJ (nLOS, nObs) and GWTIJ_IN (nIn), the shares of the
// segments (adding up to 1; 1 for in-situ points); WTPD (nLOS, nObs), the
// weights of the undisturbed wind; GMWTI (nObs + nIn), their sum per
// observation. Densities that are not positive are counted and reported on
// standard output (negative ones replaced by 0.001). A bad map value at a
// source point ends the run through Say. A point without a source point has
// no weight; an observation with none has a bad GMOD2.
void MkGModeltd_in(XcbeView XCBE, double T1, double T2, const LosPoints& los,
                   View<const float, 2> WTSG, float PWG, float DEN1AU, const LosPoints& insitu,
                   std::span<const float> WTSD_IN, int nObs, int nIn, int nLOS,
                   View<const float, 3> DMAP, int nLng, int nLat, int nT, float RRS,
                   std::span<float> GMOD2, View<float, 2> GWTIJ, std::span<float> GWTIJ_IN,
                   View<float, 2> WTPD, std::span<float> GMWTI);

// Density D (N values) at distance R (AU) from the g-levels G: Mode 0 through
// the empirical relation GtoDen type 2, otherwise D = G^(1/PWG) DEN1AU / R^2.
// A bad (or negative) g-level gives a bad density.
void ConvertG2D(int Mode, int N, std::span<const float> G, std::span<float> D, float R,
                float DEN1AU, float PWG);

// Density at 1 AU from the g-level g by the empirical relations of Type 1-3
// (9 g^2, 10.4 g^3.4, 9.5 g^5.1), the inverse relations for Type -1..-3, g
// itself for Type 0. A bad g, an unknown Type or a negative g under a
// fractional power give the bad value.
float GtoDen(int Type, float g);

}  // namespace scintomo

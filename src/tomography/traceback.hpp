// Kinematic solar-wind model: the wind of the source-surface maps carried
// outward level by level, fast and slow parcels merging where they meet, and
// for every point of the 3D grid the place and time its wind left the source
// surface and how much it was accelerated and compressed on the way.
//
// Arrays (first index fastest, 1-based):
//   XCBE(2, nT)                        Carrington range (begin, end) of every map
//   VMAP, DMAPV(nLng, nLat, nT)        source velocity (km/s) and density
//   XCSHIFT(nLng, nLat, nRad, nT, 3)   offsets back to the source point:
//                                      Carrington variable, latitude (0), days
//   DVFACT, DDFACT(nLng, nLat, nRad, nT)  velocity and density change factors
//   VTMP(nLng, nLat, nT, 3), DTMP(nLng, nLat, nT), XLTTMP(nLng, nT, 5),
//   XLTMP, XLTMPT, DTMPT(nLng, nT)     work space owned by the caller
#pragma once

#include "numerics/array_view.hpp"

namespace scintomo {

// Carrington rotations turned by the Sun while wind of 1 km/s travels 1 AU,
// and the days it takes.
inline constexpr float kTraceA0 = 68.22133f;
inline constexpr float kTraceB0 = 1731.4573f;

// Shift cube and change factors of the maps VMAP (velocity, limited to
// [VLL, VUL]) and DMAPV (density), both filled and smoothed first (widths CONRV
// and CONRD, degrees). T1, T2: time range (days of year); XCRANGE: rotations
// per map; RRS: source-surface distance and dR the level step (AU). A level
// map that no parcel reaches is replaced around the middle time by SPEED
// (km/s) and by copies of its neighbours outward; fewer than one level ends
// the run. The latitude rows of a level run on OpenMP threads, with the same
// result for any number of them; every output level is rewritten.
void MkShiftdn0n(View<const float, 2> XCBE, double T1, double T2, float XCRANGE, int nLng,
                 int nLat, int nRad, int nT, float SPEED, View<const float, 3> VMAP,
                 View<const float, 3> DMAPV, View<float, 5> XCSHIFT, View<float, 4> DVFACT,
                 View<float, 4> DDFACT, float RRS, float dR, float CONRV, float CONRD, float VLL,
                 float VUL, View<float, 4> VTMP, View<float, 3> DTMP, View<float, 3> XLTTMP,
                 View<float, 2> XLTMP, View<float, 2> XLTMPT, View<float, 2> DTMPT);

// Mean of the valid velocities of the three rows around the equator (nLat/2,
// nLat/2 + 1, nLat/2 + 2) over all longitudes and times; 0 when there is none.
void VelEq3(int nLng, int nLat, int nT, View<const float, 3> VMAP, float& SPEEDEQ);

// R^P times the mean of the valid densities of the same rows; 0 when none.
void DenEq3(int nLng, int nLat, int nT, View<const float, 3> DMAP, float R, float P,
            float& DENEQ);

// Density making density times velocity squared equal its equatorial value:
// D = SPEEDEQ^2 DEN1AU (1/R)^P / V^2 for the N values of V; bad (or zero) V
// gives bad D.
void Mk_V2Dn(int N, const float* V, float* D, float SPEEDEQ, float DEN1AU, float P, float R);

// Velocity from the same relation: V = sqrt(SPEED^2 DENEQ (1/R)^P / D); bad or
// non-positive D gives bad V.
void Mk_D2Vn(int N, const float* D, float* V, float DENEQ, float SPEED, float P, float R);

}  // namespace scintomo

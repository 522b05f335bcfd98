// Hole filling of source-surface maps: neighbour means on the grid, copies
// along Carrington longitude across rotations, time-weighted means for holes
// no rotation can fill, the band around the Earth-connected longitude, and the
// gridding of scattered values onto a map.
//
// Maps are (nLng, nLat) or (nLng, nLat, nT) arrays, first index fastest, with
// the longitude axis of the reconstruction grid (index 1 = latest Carrington
// time). Bad values are holes.
#pragma once

#include "numerics/array_view.hpp"

namespace scintomo {

// Neighbour-mean hole filler of one map.
//   Mode   digits: units m: 0 = fill in passes, each pass filling the holes
//          with the most valid neighbours, until none is left; m > 0 = one
//          pass filling every hole with at least m valid neighbours.
//          Tens set: Grid has a second plane, set to 0 at holes and -1 at
//          valid points, in which every filled point receives the number of
//          the pass that filled it. Hundreds set: report the count filled.
//   Grid   (nLng, nLat, 1 or 2 planes), in/out
//   Flags  (nLng, nLat, -1:1, -1:1) work space for the neighbour scan
//   AMin, AMax  out: smallest and largest valid value after filling
// An all-bad map ends the run: Say("GridFill", "E", "Empty", ...).
void GridFill(int Mode, int nLng, int nLat, View<float, 3> Grid, View<unsigned char, 4> Flags,
              float& AMin, float& AMax);

// Smoothing and filling along Carrington longitude: the same longitude of the
// other rotations of the map lies P = nLng / R steps away (R rotations from
// XCbeg to XCend). Mode 0 fills holes (weights exp(-(kP/Width)^2)), 1 also
// smooths valid values, 2 averages valid values with equal weights, 3..5 set
// the pole rows to their mean (3 every point, 4 the valid points, 5 the points
// whose equatorial row value is valid). In place: later points see earlier
// changes. Width in longitude steps.
void FillMapL(int Mode, float XCbeg, float XCend, int nLng, int nLat, float Width,
              View<float, 2> Map);

// Bad values of map Time (1..nT; any other value: every map) filled first from
// the other rotations of the same map, then from the same Carrington variable
// in the other maps weighted by exp(-((n' - n)/Const)^2).
void FillMaptn(int Time, View<const float, 2> XCBE, int nLng, int nLat, int nT, float Const,
               View<float, 3> Map);

// Maps that hold no valid value at all, visited from the middle time outward,
// refilled by FillMaptn; reported on the first and the last iteration.
// Kind: 0 density ("DMAP"), 1 velocity ("VMAP").
void FillWholeT(int Kind, int Iteration, int nIterations, View<const float, 2> XCBE, int nLng,
                int nLat, int nT, float Const, View<float, 3> Map);

// Map n filled (Mode 1) or limited (Mode 2) in the band of about one rotation
// around the longitude connected to Earth at that time. Width in longitude
// steps; VMax, VMin limits; Angle half-width in degrees of the unlimited band.
void FillMapOLS(int Mode, View<const float, 2> XCBE, View<const float, 1> XCINT, int nLng,
                int nLat, int nT, int n, float RRS, float SPEED, float Width, float VMax,
                float VMin, float Angle, View<float, 3> Map);

// Gridded mean, standard deviation and weight of scattered values (XC, Lat,
// Value)(nPts) on a map of nLng x nLat cells from XCbeg..XCend and
// LatBeg..LatEnd, with NC rotations folded onto the first. nPts negative:
// bad values are skipped. Type 0: box of Width cells; 1..3: SphereWeight
// functions of the angular distance with width Width longitude steps.
void MapGrid(float XCbeg, float XCend, float LatBeg, float LatEnd, int NC, int nPts,
             View<const float, 1> XC, View<const float, 1> Lat, View<const float, 1> Value,
             int Type, float Width, int nLng, int nLat, View<float, 2> Mean, View<float, 2> Dev,
             View<float, 2> Weight, float& MeanMin, float& MeanMax, float& DevMin, float& DevMax);

}  // namespace scintomo

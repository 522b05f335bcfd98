// Gaussian smoothing and hole filling of maps on the sphere.
//
// A map is nLng x nLat values on the longitude-latitude grid of the
// reconstruction (first index fastest), optionally nLev such maps one after
// another (levels). The smoother replaces a point by the Gaussian-weighted mean
// of the valid values around it, the weight falling off with the great-circle
// angle between the grid points (and, for 3D maps, with the level distance).
//
// The weights between two grid points depend only on their two latitude rows,
// their longitude distance and their level distance; they are computed once
// per grid and width and kept in a small process-wide cache (guarded by a lock,
// so the smoother may be called from any thread).
#pragma once

#include "numerics/array_view.hpp"

namespace scintomo {

// Spherical smoother-filler.
//   XCRANGE      Carrington rotations covered by the longitude axis
//   nLng, nLat   map size; nLev maps (levels) one after another
//   Map          (nLng, nLat, nLev), in/out; bad values are holes
//   Width        Gaussian 1/e half-width, degrees; not positive: plain mean of
//                every valid point of the level (all rows, half a circle each way)
//   RadialWidth  1/e half-width along the levels, in levels; negative: levels
//                are smoothed independently
//   Type         digits: hundreds set = weights from GaussLookup; tens set =
//                the longitudes cover whole circles without repeating the first
//                point (cell-centred grid); units 0 = smooth only the valid
//                points, 1 = recompute every point, 2 = compute only the holes,
//                3..5 = as 0..2 followed by GridFill (mode 0) on every level
//   Threshold    a point is computed only where the weight sum exceeds it
//   MaxLng       longitude neighbours within this many degrees; 0: no limit
// An all-bad map is reported ("W") and left alone; a grid beyond 1800 x 900
// points or 1 620 000 values ends the run ("E").
void GridSphere3D(float XCRANGE, int nLng, int nLat, int nLev, View<float, 3> Map, float Width,
                  float RadialWidth, int Type, float Threshold, float MaxLng);

// GridSphere3D without radial neighbours (every level smoothed on its own).
void GridSphere2D(float XCRANGE, int nLng, int nLat, int nLev, View<float, 3> Map, float Width,
                  int Type, float Threshold, float MaxLng);

// exp(-(a^2 + b^2)) by bilinear interpolation of a 1001 x 1001 table over
// [0, 10] x [0, 10] (step 0.01), built on first use; 0 when |a| or |b| > 10.
float GaussLookup(float a, float b);

}  // namespace scintomo

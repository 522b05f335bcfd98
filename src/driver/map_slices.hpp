// The source maps of the run's storage (nLng x nLat cells, one slice per
// time of a grid) seen one time slice at a time, and the fill and smoothing
// every slice gets between the phases.
#pragma once

#include "driver/run_state.hpp"
#include "driver/workspace.hpp"
#include "numerics/array_view.hpp"

namespace scintomo {

inline constexpr float kXCRANGE = 3.0f;   // Carrington rotations of a map
inline constexpr float kCellsPerRot = 36.0f;
inline constexpr int kSlice = kNLngMax * kNLatMax;

// Map m on the NT times of grid g.
View<float, 3> Map(R3& m, const TimeGrid& g);
// Slice n (1-based) of map m: its first cell, as a 2D map and as a 3D map of
// one level (the form of the spherical smoother).
float* Slice(R3& m, int n);
View<float, 2> SliceView(R3& m, int n);
View<float, 3> SliceLevel(R3& m, int n);

// True when slice n of map m holds a value that is not bad.
bool HasValid(R3& m, int n);

// Slice n smoothed by the spherical smoother-filler of width conr degrees
// (holes filled, values kept where the weights allow).
void SmoothSlice(R3& m, int n, float conr);
// Holes of slice n filled along Carrington longitude (FillMapL modes 2 and
// 0), then smoothed (SmoothSlice).
void FillSlice(R3& M, const TimeGrid& g, int n, float conr);
// Map M of grid g smoothed in time with the filter cont / anday (scratch the
// work map), then the holes of every slice filled along longitude (mode 3).
void SmoothInTimeAndFill(R3& M, const TimeGrid& g, float cont, float anday, R3& scratch);

}  // namespace scintomo

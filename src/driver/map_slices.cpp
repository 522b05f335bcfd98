// Slices of the source maps, and the fill and smoothing of a slice.
#include "driver/map_slices.hpp"

#include <algorithm>

#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/time_smooth.hpp"

namespace scintomo {

View<float, 3> Map(R3& m, const TimeGrid& g) { return MapView(m, g.NT); }
// Slices are 1-based, contiguous blocks of kSlice floats: slice 3 starts at offset 2 * kSlice.
float* Slice(R3& m, int n) { return m.data() + static_cast<std::ptrdiff_t>(n - 1) * kSlice; }
View<float, 2> SliceView(R3& m, int n) { return View<float, 2>(Slice(m, n), {kNLngMax, kNLatMax}); }
View<float, 3> SliceLevel(R3& m, int n) { return View<float, 3>(Slice(m, n), {kNLngMax, kNLatMax, 1}); }

bool HasValid(R3& m, int n) {
  const float* s = Slice(m, n);
  // A slice made only of bad values gives false.
  return std::any_of(s, s + kSlice, [](float v) { return !IsBad(v); });
}

void SmoothSlice(R3& m, int n, float conr) {
  GridSphere2D(kXCRANGE, kNLngMax, kNLatMax, 1, SliceLevel(m, n), conr, 3, 0.0f, 0.0f);
}

void FillSlice(R3& M, const TimeGrid& g, int n, float conr) {
  FillMapL(2, g.XCBE(1, n), g.XCBE(2, n), kNLngMax, kNLatMax, kCellsPerRot, SliceView(M, n));
  FillMapL(0, g.XCBE(1, n), g.XCBE(2, n), kNLngMax, kNLatMax, kCellsPerRot, SliceView(M, n));
  // Smoothing comes after both longitude fills, so it works on the filled slice.
  SmoothSlice(M, n, conr);
}

void SmoothInTimeAndFill(R3& M, const TimeGrid& g, float cont, float anday, R3& scratch) {
  // The whole map is smoothed in time before any fill, because the fills then run in parallel,
  // each iteration passing only slice n.
  TimeSmooth(kNLngMax, kNLatMax, g.NT, Map(M, g), 0, cont / anday, 0.0f, Map(scratch, g));
#pragma omp parallel for schedule(dynamic)
  for (int n = 1; n <= g.NT; ++n)
    FillMapL(3, g.XCBE(1, n), g.XCBE(2, n), kNLngMax, kNLatMax, kCellsPerRot, SliceView(M, n));
}

}  // namespace scintomo

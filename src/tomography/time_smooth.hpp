// Gaussian smoothing of a series of maps along time.
#pragma once

#include "numerics/array_view.hpp"

namespace scintomo {

// Every point (l, j, n) of Map(nLng, nLat, nT) becomes the mean of the valid
// values of the same point at times n - d and n + d, weighted exp(-(d/Width)^2)
// for (d/Width)^2 up to 1/max(0.11, Cut)^2, together with its own value
// (weight 1); bad where no valid value contributes. Mode 0 replaces only valid
// values, 1 every value, 2 only bad values (filling along time). Width in time
// steps. Scratch(nLng, nLat, nT) receives a copy of the input.
// The longitudes are divided statically among the OpenMP threads; the result
// does not depend on their number.
void TimeSmooth(int nLng, int nLat, int nT, View<float, 3> Map, int Mode, float Width, float Cut,
                View<float, 3> Scratch);

}  // namespace scintomo

// The products after the last pass of the reconstruction: final fillings of
// the source maps, the 3D volume series ("nv3d" with holes, "nv3f" mostly
// filled, "nv3h" high resolution, "nv3o" completely filled, "nv3b" high-
// resolution base), the error volumes ("er1_", "er2_"), the time series at
// the chosen bodies and the magnetic field.
#pragma once

#include "driver/run_parameters.hpp"
#include "driver/run_state.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// The output sequence, in order. The maps are filled in place, so every
// product sees the maps of the filling before it; the density scaling to
// 1 AU around the high-resolution and completely filled writes is always
// undone.
void WriteProducts(const RunParameters& p, Workspace& w, RunState& s);

}  // namespace scintomo

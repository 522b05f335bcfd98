// Phase 4 and 5 of a run: screening of the observations, the two map time
// grids, the time bins with their line-of-sight weights and first-guess
// source maps, and the counts of the observations in use.
#pragma once

#include <string>

#include "driver/phase_reading.hpp"
#include "driver/run_parameters.hpp"
#include "driver/run_state.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// Screens what the reading phase stored and prepares the reconstruction:
// removes values outside the limits (and, in forecast mode, after the
// present moment), copies the g-levels into use, decides which phases can
// run, builds the time grids, bins the observations, makes their weights and
// the first-guess maps, and reports the counts. Ends the run (plain stop)
// when neither velocity nor density can be reconstructed.
RunState ScreenObservations(const RunParameters& p, Workspace& w, const ObservationCounts& read, int NCoff);

// ---- steps, exposed for the tests ----------------------------------------

// The 9-character source name of a Cambridge cell: sky longitude and
// latitude each rounded to a multiple of 5 degrees, written I5 then I4.
std::string CambridgeSourceName(float XLL, float XDL);

// The forecast size of a time grid: round((NT + 3) / 2) + 7.
int ForecastGridSize(int NT);

}  // namespace scintomo

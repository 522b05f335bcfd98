// Phase 3 of a run: reading the chosen observation sources into the
// observation sets, IPS observations first, in-situ points after them.
#pragma once

#include "driver/run_parameters.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// Counts left by the reading phase.
struct ObservationCounts {
  int NLV = 0, NLG = 0;      // IPS velocity and g-level observations
  int N_INV = 0, N_ING = 0;  // in-situ velocity and density points after them
};

// Reads every chosen source; the Cambridge reader, not in the program yet,
// is skipped with one line saying so.
ObservationCounts ReadObservations(const RunParameters& p, Workspace& w, int NCoff);

}  // namespace scintomo

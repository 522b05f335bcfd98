// The body series and diagnostic tables a run will write, known once the
// screening has fixed the counts and the time grids, and the check that none
// of them exists yet (so that a run never does all its work only to find at
// the end that a file is in the way).
#pragma once

#include <string>
#include <vector>

#include "driver/run_parameters.hpp"
#include "driver/run_state.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// Body abbreviations of the extractions: the run's table and the table of
// the filled-map series.
inline constexpr const char* kCPREFIX = "MeVeEaMaJuSaUrNePlUlH1H2SaSbMS";
inline constexpr const char* kCPREFIXF = "m1v2e3m4j5s6u7n8p9uyhahbs1s2mx";

// Every file name the products and the last pass will create, each once.
std::vector<std::string> SeriesNames(const RunParameters& p, const RunState& s, const Workspace& w);

// Stops the run naming the first of those files that exists already.
void CheckRunSeriesNames(const RunParameters& p, const RunState& s, const Workspace& w);

}  // namespace scintomo

// Stand-ins for routines of subsystems that are not in the tree yet: the
// Cambridge data directory (SetGipsy) and the magnetic map sources
// (BField_Choose). Each does what the driver relies on and nothing more; it
// is replaced by a call of the real routine when that subsystem lands.
#pragma once

#include "driver/dialog.hpp"
#include "driver/run_parameters.hpp"

namespace scintomo {

// Cambridge g-level maps: the span of the data set (MJDFRST, MJDLAST) and
// the kind of maps (edited).
void ChooseCambridgeMaps(RunParameters& p);

// True when a magnetic map source ("wso", "wso_noaa" or "nso_noaa" followed
// by "=" and a file template) was given on the command line.
bool ChooseMagneticSources(const CommandLine& args);

}  // namespace scintomo

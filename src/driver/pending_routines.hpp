// Stand-in for a routine of a subsystem that is not in the tree yet: the
// magnetic map sources (BField_Choose). It does what the dialog relies on and
// nothing more; it is replaced by a call of the real routine when the
// magnetic subsystem lands.
#pragma once

#include "driver/dialog.hpp"
#include "driver/run_parameters.hpp"

namespace scintomo {

// True when a magnetic map source ("wso", "wso_noaa" or "nso_noaa" followed
// by "=" and a file template) was given on the command line.
bool ChooseMagneticSources(const CommandLine& args);

}  // namespace scintomo

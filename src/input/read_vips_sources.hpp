// The IPS part of the reading phase of a run: the observation sets of the
// run's storage, and the reading of the IPS velocity and g-level sources
// chosen in the dialog with their file templates.
#pragma once

#include "driver/run_parameters.hpp"
#include "driver/workspace.hpp"
#include "input/observation_set.hpp"

namespace scintomo {

// Views of the velocity observations of the storage (CVGFILES, SRCVG, SRCV,
// IYRFV, IRECV, IYRSV, DOYSV8, DISTV, XLSV, XLLV, XDLV, XCEV, XEV, XCV, YLV,
// VOBS, GGOBS); no Cambridge pixel arrays.
ObservationSet VelocityObservations(Workspace& w);

// Views of the g-level observations as read (CGGFILES, SRCGV, SRCGG, IYRFG,
// IRECG, IYRSGG, DOYSGG8, DISTGG, XLSGG, XLLGG, XDLGG, XCEGG, XEGG, XCGG,
// YLGG, VVOBS, GGOBS, IXPG, IYPG, IMJDG). GGOBS is the array the velocity
// set also writes: a g-level read replaces what a velocity read left there.
ObservationSet GLevelObservations(Workspace& w);

// Reads the chosen IPS sources: the velocity source (Nagoya or EISCAT with
// the Nagoya reader and CWILDNAGOYA, or Ooty with CWILDOOTY) into the
// velocity set, NLV the number stored; then the Ooty or Nagoya g-level
// source into the g-level set, NLG the number stored. Cambridge g-levels are
// read elsewhere (ReadGIPS8). Sources not chosen leave their count alone.
void ReadIpsSources(const RunParameters& p, Workspace& w, int NCoff, int& NLV, int& NLG);

}  // namespace scintomo

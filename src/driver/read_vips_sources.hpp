// The IPS part of the reading phase of a run: the IPS velocity and g-level
// sources chosen in the dialog, read with their file templates into the
// observation sets of the run's storage.
#pragma once

#include "driver/run_parameters.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// Reads the chosen IPS sources: the velocity source (Nagoya or EISCAT with
// the Nagoya reader and CWILDNAGOYA, or Ooty with CWILDOOTY) into the
// velocity set (Workspace::VelocitySet), NLV the number stored; then the Ooty
// or Nagoya g-level source into the g-level set (Workspace::GLevelSet), NLG
// the number stored. Cambridge g-levels are read elsewhere (ReadGIPS8).
// Sources not chosen leave their count alone.
void ReadIpsSources(const RunParameters& p, Workspace& w, int NCoff, int& NLV, int& NLG);

}  // namespace scintomo

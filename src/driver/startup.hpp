// Start-up of a run: floating-point mode, T3D mode, the command line, the
// Carrington start-date table and the presets of the storage.
#pragma once

#include "driver/dialog.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// Subnormal results are flushed to zero (and subnormal inputs read as zero)
// for the whole run, on this thread and on the threads it starts later.
void FlushSubnormalsToZero();

// The start-up steps in order: subnormals flushed, time-dependent T3D mode,
// command-line words, the Carrington table of 2000 rotations from 1985 with
// its offset NCoff, and the 5000.0 presets.
void StartUp(int argc, char** argv, Workspace& w, CommandLine& args, int& NCoff);

}  // namespace scintomo

// The run-parameter dialog: every question of a run, in the order in which
// it is put, with its defaults, conversions, limits and conditions. It runs
// once, right after start-up and before any data file is opened, and leaves
// the answers in one RunParameters record.
//
// The dialog may end the run: a VEKO velocity source or a magnetic map
// without a source (plain stop after the driver's line, status 0), rotation
// or Modified Julian Day 0 ("StopPlay", status 3), end of input (status 2).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/run_parameters.hpp"

namespace scintomo {

// The command-line words collected at start-up (ForeignArg): every
// positional word, whole, and the switches.
struct CommandLine {
  int nArg = 0;
  std::vector<std::string> cArg;
  std::string cKey;
};

// The Carrington start-date table of the run and its rotation offset; the
// dialog rebuilds it around the reconstruction time (AdjustJDCar).
struct CarringtonTableRef {
  double* JDCar = nullptr;
  int nCar = 0;
  int& NCoff;
};

// The whole dialog.
RunParameters RunDialog(const CommandLine& args, CarringtonTableRef table);

// ---- the steps of the dialog, in order (each reads and fills p) ----

// Forecast mode, iterations, source-surface distance.
void AskRunMode(RunParameters& p);
// What to reconstruct, the IPS and in-situ sources. Ends the run for VEKO.
void AskDataSources(RunParameters& p);
// File templates from the command line, with the in-situ defaults.
void TakeFileTemplates(RunParameters& p, const CommandLine& args);
// Day bins and numbers of time values.
void AskTimeBinning(RunParameters& p);
// Bounds XCfirst, XClast of the rotation question (absolute rotations).
void RotationBounds(RunParameters& p, const CarringtonTableRef& table);
// Velocity and g-level selection limits.
void AskVelocitySelection(RunParameters& p);
void AskGLevelSelection(RunParameters& p);
// Filters and model powers (asked in every run).
void AskFilters(RunParameters& p);
// Reconstruction time: a rotation, or in forecast mode a Modified Julian Day.
// Rebuilds the table around it. Ends the run ("StopPlay") for 0.
void AskReconstructionTime(RunParameters& p, CarringtonTableRef table);
// Output products and the bodies' parameter files.
void AskOutputs(RunParameters& p);
// Magnetic field. Ends the run when a map is asked for without a source.
void AskMagnetic(RunParameters& p, const CommandLine& args);

// Solar radii to AU for a negative distance, and the floor of one solar radius.
float SourceDistanceAU(float r);

// Ends the run plainly (status 0) after writing the driver's line.
[[noreturn]] void PlainStop(std::string_view line);

}  // namespace scintomo

// The run-parameter dialog in the order in which its questions are put.
#include "driver/dialog.hpp"

namespace scintomo {

RunParameters RunDialog(const CommandLine& args, CarringtonTableRef table) {
  RunParameters p;
  AskRunMode(p);
  AskDataSources(p);
  TakeFileTemplates(p, args);
  AskTimeBinning(p);
  RotationBounds(p, table);
  if (p.bVcon) AskVelocitySelection(p);
  if (p.bGcon) AskGLevelSelection(p);
  AskFilters(p);
  AskReconstructionTime(p, table);
  AskOutputs(p);
  AskMagnetic(p, args);
  return p;
}

}  // namespace scintomo

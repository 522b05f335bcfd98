// The steps of the screening phase, each on the one record of the phase.
#pragma once

#include <string>

#include "driver/phase_reading.hpp"
#include "driver/run_parameters.hpp"
#include "driver/run_state.hpp"
#include "driver/workspace.hpp"
#include "tomography/fill_list_output.hpp"

namespace scintomo {

struct Screening {
  const RunParameters& p;
  Workspace& w;
  RunState s;
  bool bVcon = false, bGcon = false;  // the kinds that can still be reconstructed
  int NTV = 0, NTG = 0;               // requested spans (days), then map times
  int nValidV = 0, nValidG = 0;       // valid velocities and g-levels (step 9)
  int cutYear = 0;                    // forecast cut-off: year and day of year
  double cutDoy = 0.0;
  int firstV = 0, lastV = 0;          // first and last IPS observation in a bin
  int firstG = 0, lastG = 0;
  // The four counts reported at the end.
  int goodG = 0, goodV = 0, goodInD = 0, goodInV = 0;
};

// Steps 1-6: limits, the forecast cut-off, the g-levels copied into use.
void ApplyLimits(Screening& sc);
void CopyGLevelsIntoUse(Screening& sc);
// Steps 7-11: grid sizes, valid data, the time grids, minimum counts.
void DecidePhases(Screening& sc);
void MakeTimeGrids(Screening& sc);
void ApplyMinimumCounts(Screening& sc);
// Steps 12-15: time bins with weights and first-guess maps; fallback maps.
void BinAndMapObservations(Screening& sc);
// Steps 16-19: observations outside the bins, final counts.
void RemoveOutsideBins(Screening& sc);
void ReportCounts(const Screening& sc);

// True when the observation (year, day of year) lies after the forecast
// cut-off (or has no year).
bool AfterCutOff(int year, double doy, int cutYear, double cutDoy);

}  // namespace scintomo

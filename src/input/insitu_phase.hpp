// The in-situ part of a run's reading phase: the chosen sources of in-situ
// velocity and density read in their fixed order and appended after the IPS
// observations of each set.
#pragma once

#include <string>

#include "observations/observation_set.hpp"

namespace scintomo {

// The in-situ sources chosen for one kind (velocity or density) and their
// file templates. CELIAS reads the archive template with ReadCELIAS8_v/_d,
// or, in forecast mode, the real-time file with ReadCELIAS8R_v/_d.
struct InsituSources {
  bool bACE = false, bACE2 = false, bWind = false, bCELIAS = false;
  std::string cACE, cACE2, cWind, cCELIAS;
};

// Writes the two lines that show the choices before the reads:
// "Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS" and
// "Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS", each followed
// by its four logicals (T or F), then a blank line.
void ShowInsituChoices(const InsituSources& velocity, const InsituSources& density);

// Reads the chosen velocity (density) sources in the order ACE level 0,
// ACE level 2, Wind, CELIAS into the velocity (g-level) set after its nIPS
// observations, accepting values in [vMin, vMax], and returns the number of
// in-situ points added (N_INV, N_ING).
int ReadInsituVelocities(const InsituSources& s, bool bForecast, int nCar, const double* JDCar,
                         float XCbeg, float XCend, float vMax, float vMin, int NCoff, float RR,
                         int nIPS, const ObservationSet& obs);
int ReadInsituDensities(const InsituSources& s, bool bForecast, int nCar, const double* JDCar,
                        float XCbeg, float XCend, float dMax, float dMin, int NCoff, float RR,
                        int nIPS, const ObservationSet& obs);

}  // namespace scintomo

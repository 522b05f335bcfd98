// In-situ reads of the reading phase.
#include "input/insitu_phase.hpp"

#include <iostream>

#include "input/insitu.hpp"

namespace scintomo {

namespace {

// Each logical gets a leading blank, so they print as " T F F T".
const char* TF(bool b) { return b ? " T" : " F"; }

}  // namespace

void ShowInsituChoices(const InsituSources& v, const InsituSources& d) {
  std::cout << " Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS" << TF(v.bACE)
            << TF(v.bACE2) << TF(v.bWind) << TF(v.bCELIAS) << '\n';
  std::cout << " Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS" << TF(d.bACE)
            << TF(d.bACE2) << TF(d.bWind) << TF(d.bCELIAS) << '\n';
  std::cout << '\n';
}

// nAdd is passed to every reader in turn, and each appends at index nIPS + nAdd + 1. Later sources
// therefore follow earlier ones, and the return value is their total.
int ReadInsituVelocities(const InsituSources& s, bool bForecast, int nCar, const double* JDCar,
                         float XCbeg, float XCend, float vMax, float vMin, int NCoff, float RR,
                         int nIPS, const ObservationSet& obs) {
  int nAdd = 0;
  if (s.bACE) ReadACE8_v(s.cACE, nCar, JDCar, XCbeg, XCend, vMax, vMin, NCoff, RR, nIPS, nAdd, obs);
  if (s.bACE2)
    ReadACE28_v(s.cACE2, nCar, JDCar, XCbeg, XCend, vMax, vMin, NCoff, RR, nIPS, nAdd, obs);
  if (s.bWind)
    ReadWind8_v(s.cWind, nCar, JDCar, XCbeg, XCend, vMax, vMin, NCoff, RR, nIPS, nAdd, obs);
  if (s.bCELIAS) {
    // Forecast mode reads the real-time CELIAS file. If that file cannot be opened, nAdd keeps the
    // count of the earlier sources.
    if (bForecast)
      ReadCELIAS8R_v(s.cCELIAS, nCar, JDCar, XCbeg, XCend, vMax, vMin, NCoff, RR, nIPS, nAdd, obs);
    else
      ReadCELIAS8_v(s.cCELIAS, nCar, JDCar, XCbeg, XCend, vMax, vMin, NCoff, RR, nIPS, nAdd, obs);
  }
  return nAdd;
}

// Same order and accumulation as the velocities. The density readers select on density and store
// it as G.
int ReadInsituDensities(const InsituSources& s, bool bForecast, int nCar, const double* JDCar,
                        float XCbeg, float XCend, float dMax, float dMin, int NCoff, float RR,
                        int nIPS, const ObservationSet& obs) {
  int nAdd = 0;
  if (s.bACE) ReadACE8_d(s.cACE, nCar, JDCar, XCbeg, XCend, dMax, dMin, NCoff, RR, nIPS, nAdd, obs);
  if (s.bACE2)
    ReadACE28_d(s.cACE2, nCar, JDCar, XCbeg, XCend, dMax, dMin, NCoff, RR, nIPS, nAdd, obs);
  if (s.bWind)
    ReadWind8_d(s.cWind, nCar, JDCar, XCbeg, XCend, dMax, dMin, NCoff, RR, nIPS, nAdd, obs);
  if (s.bCELIAS) {
    if (bForecast)
      ReadCELIAS8R_d(s.cCELIAS, nCar, JDCar, XCbeg, XCend, dMax, dMin, NCoff, RR, nIPS, nAdd, obs);
    else
      ReadCELIAS8_d(s.cCELIAS, nCar, JDCar, XCbeg, XCend, dMax, dMin, NCoff, RR, nIPS, nAdd, obs);
  }
  return nAdd;
}

}  // namespace scintomo

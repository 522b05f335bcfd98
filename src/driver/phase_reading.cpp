// Phase 3: reading of the observations.
#include "driver/phase_reading.hpp"

#include <algorithm>
#include <iostream>

#include "input/cambridge.hpp"
#include "input/insitu_phase.hpp"
#include "driver/read_vips_sources.hpp"

namespace scintomo {
namespace {

// Cambridge daily g-maps of the window, with the kind of maps SetGipsy chose,
// into the g-level set from its first element; returns the number stored.
int ReadCambridge(const RunParameters& p, Workspace& w) {
  GipsyWindow window;
  window.XCbeg = p.XCbeg;
  window.XCend = p.XCend;
  window.MJDlast = p.MJDread;
  window.MJDfirst = p.MJDFRST;
  window.MJDend = p.MJDLAST;
  window.RR = p.RRG;
  window.V = p.SPEED;
  window.gPower = p.GPOWER;
  window.EloMin = p.XELOWG;
  window.EloMax = p.XEHIGHG;
  window.iEorW = p.IEORWG;
  window.dRAmax = p.XRLIMG;
  int n = 0;
  ReadGIPS8(p.CCAM, kNCar, w.JDCar.data(), p.iEditedCambridge, false, p.bForecast, window, kNOBS, n,
            w.GLevelSet());
  return n;
}

}  // namespace

ObservationCounts ReadObservations(const RunParameters& p, Workspace& w, int NCoff) {
  ObservationCounts n;
  std::ranges::fill(w.IYRSV.flat(), 0);
  std::ranges::fill(w.IYRSGG.flat(), 0);

  ReadIpsSources(p, w, NCoff, n.NLV, n.NLG);
  if (p.bGCambridge) n.NLG = ReadCambridge(p, w);

  const InsituSources velocity{p.bVACE, p.bVACE2, p.bVWind, p.bVCELIAS,
                               p.CWILDACE, p.CWILDACE2, p.CWILDWIND, p.CWILDVCELIAS};
  const InsituSources density{p.bDACE, p.bDACE2, p.bDWind, p.bDCELIAS,
                              p.CWILDACE, p.CWILDACE2, p.CWILDWIND, p.CWILDDCELIAS};
  ShowInsituChoices(velocity, density);
  n.N_INV = ReadInsituVelocities(velocity, p.bForecast, kNCar, w.JDCar.data(), p.XCbeg, p.XCend, p.VVMAX,
                                 p.VVMIN, NCoff, p.RRV, n.NLV, w.VelocitySet());
  n.N_ING = ReadInsituDensities(density, p.bForecast, kNCar, w.JDCar.data(), p.XCbeg, p.XCend, p.DMAX, p.DMIN,
                                NCoff, p.RRG, n.NLG, w.GLevelSet());

  // Every observation starts unweighted by sigma and in use.
  std::ranges::fill(w.VSSIG.flat(), 0.0f);
  std::ranges::fill(w.GSSIG.flat(), 0.0f);
  std::ranges::fill(w.NBSV.flat(), 1);
  std::ranges::fill(w.NBSG.flat(), 1);
  return n;
}

}  // namespace scintomo

// Phase 3: reading of the observations.
#include "driver/phase_reading.hpp"

#include <algorithm>
#include <iostream>

#include "input/insitu_phase.hpp"
#include "input/read_vips_sources.hpp"

namespace scintomo {

ObservationCounts ReadObservations(const RunParameters& p, Workspace& w, int NCoff) {
  ObservationCounts n;
  std::ranges::fill(w.IYRSV.flat(), 0);
  std::ranges::fill(w.IYRSGG.flat(), 0);

  ReadIpsSources(p, w, NCoff, n.NLV, n.NLG);
  if (p.bGCambridge) std::cout << " Phase not built yet, skipped: reading of the Cambridge g-levels\n";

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

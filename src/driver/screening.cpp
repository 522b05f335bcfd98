// The screening phase in the order of its steps.
#include "driver/screening.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "report/run_end.hpp"
#include "driver/screening_steps.hpp"
#include "time/calendar.hpp"

namespace scintomo {

// resize pads or cuts the text to exactly 9 characters. For example, XLL 12.4 gives q 2.48, then
// 2.98, truncated to 2, so 10; XLL -7.6 gives -1.52, then -2.02, so -10.
std::string CambridgeSourceName(float XLL, float XDL) {
  // Rounded to the nearest multiple of 5 degrees, halves away from zero.
  auto round5 = [](float a) {
    const float q = a / 5.0f;
    return 5 * static_cast<int>(q > 0.0f ? q + 0.5f : q - 0.5f);
  };
  char name[32];
  std::snprintf(name, sizeof name, "%5d%4d", round5(XLL), round5(XDL));
  std::string text(name);
  text.resize(9, ' ');
  return text;
}

// For example, NT = 10 gives 13 / 2 = 6.5, which lround takes away from zero to 7, plus 7 makes
// 14.
int ForecastGridSize(int NT) {
  return static_cast<int>(std::lround((static_cast<double>(NT) + 3.0) / 2.0)) + 7;
}

bool AfterCutOff(int year, double doy, int cutYear, double cutDoy) {
  // A later year is after the cut-off whatever its day of year.
  return year == 0 || year > cutYear || (year == cutYear && doy > cutDoy);
}

RunState ScreenObservations(const RunParameters& p, Workspace& w, const ObservationCounts& read, int NCoff) {
  Screening sc{p, w, {}};
  sc.s.NCoff = NCoff;
  sc.s.NLV = read.NLV;
  sc.s.NLG = read.NLG;
  sc.s.N_INV = read.N_INV;
  sc.s.N_ING = read.N_ING;
  sc.s.DEN1AU = p.DEN1AU;
  sc.s.iSiteV = p.bVOoty ? 2 : 1;
  sc.s.iSiteG = p.bGOoty ? 2 : 1;
  sc.bVcon = p.bVcon;
  sc.bGcon = p.bGcon;
  sc.NTV = p.NTV;
  sc.NTG = p.NTG;

  // cutYear and cutDoy are set only here, and CutOff reads them only in forecast mode.
  if (p.bForecast) {
    double yr = 0.0, mjd = p.MJDpick;
    Julian8(11, sc.cutYear, sc.cutDoy, mjd, yr);
    (ListLine() << "The Forecast cut-off time is DOY" << sc.cutDoy << " of" << sc.cutYear).Print();
  }
  (ListLine() << "NLG, NLV, N_ING, N_INV" << sc.s.NLG << sc.s.NLV << sc.s.N_ING << sc.s.N_INV).Print();

  // The steps share sc and depend on this order: limits before the valid counts, grids before
  // binning, and bins before removing what lies outside them. DecidePhases, MakeTimeGrids and
  // ApplyMinimumCounts can end the run by throwing RunEnd.
  ApplyLimits(sc);
  CopyGLevelsIntoUse(sc);
  DecidePhases(sc);
  MakeTimeGrids(sc);
  ApplyMinimumCounts(sc);
  BinAndMapObservations(sc);
  RemoveOutsideBins(sc);
  ReportCounts(sc);
  return sc.s;
}

}  // namespace scintomo

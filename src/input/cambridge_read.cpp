// Walk over the days of Cambridge maps that cover a reconstruction window.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "prompts/ask.hpp"
#include "report/say.hpp"
#include "console/text.hpp"
#include "input/cambridge.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {

namespace {

// One day's map as read by ReadG.
struct Day {
  std::int32_t iStatus = 0;
  float XCmin = 0.0f, XCmax = 0.0f;
  std::string message;
  GipsyCells cells;
};

struct DayReader {
  std::string dir;
  std::int32_t iType;
  int nCar;
  const double* JDCar;
  const GipsyWindow& w;
  void operator()(std::int32_t iMJD, Day& d) const {
    ReadG(dir, iType, nCar, iMJD, JDCar, w.RR, w.V, w.gPower, d.iStatus, d.XCmin, d.XCmax, d.cells,
          d.message);
  }
};

// The day whose cells lie at the end of the window: forward while a day
// starts before XCend (up to MJDend, stopping before a missing file), then
// back while a day starts after XCend. Days without cells are passed over.
std::int32_t AdjustStartDay(const DayReader& read, std::int32_t iMJD, Day& d) {
  const GipsyWindow& w = read.w;
  const std::int32_t start = iMJD;
  read(iMJD, d);
  while (iMJD < w.MJDend && (d.iStatus != 1 || d.XCmin <= w.XCend)) {
    Day next;
    read(iMJD + 1, next);
    if (next.iStatus == 0) break;
    ++iMJD;
    d = std::move(next);
  }
  while (iMJD > w.MJDfirst && (d.iStatus != 1 || d.XCmin > w.XCend)) read(--iMJD, d);
  if (iMJD != start)
    Say("", "I", "MJD",
        d.message + (iMJD > start ? "; MJD upward adjusted: " : "; MJD downward adjusted: ") +
            cInt2Str(start) + " --> " + cInt2Str(iMJD));
  return iMJD;
}

bool Accepted(const GipsyWindow& w, const GipsyCells& c, std::size_t k) {
  if (IsBad(c.XC[k])) return false;
  const float E = w.iEorW == 0 ? std::fabs(c.Elo[k]) : static_cast<float>(w.iEorW) * c.Elo[k];
  return w.EloMin <= E && E <= w.EloMax && std::fabs(c.dRA[k]) <= w.dRAmax && w.XCbeg <= c.XC[k] &&
         c.XC[k] <= w.XCend;
}

void Store(const GipsyCells& c, std::size_t k, int p, int j, std::int32_t iMJD, int i,
           const ObservationSet& obs) {
  obs.IXP(i) = p;
  obs.IYP(i) = j;
  obs.IMJD(i) = iMJD;
  obs.iYr(i) = c.iYr[k];
  obs.Doy(i) = c.Doy[k];
  obs.Dist(i) = c.Dist[k];
  obs.XLS(i) = c.XLS[k];
  obs.XLL(i) = c.XLL[k];
  obs.XDL(i) = c.XDL[k];
  obs.XCE(i) = c.XCE[k];
  obs.Elo(i) = c.Elo[k];
  obs.XC(i) = c.XC[k];
  obs.Lat(i) = c.Lat[k];
  obs.V(i) = 0.0f;
  obs.G(i) = c.G[k];
}

}  // namespace

void ReadGIPS8(std::string_view cLogical, int nCar, const double* JDCar, std::int32_t iEdited,
               bool bSave, bool bForecast, const GipsyWindow& w, int NLmax, int& n,
               const ObservationSet& obs) {
  n = 0;
  if (bSave) Say("ReadGIPS", "W", "NoSave", "saving observations past the window is not supported");
  NLmax = std::min(NLmax, obs.capacity());
  const DayReader read{GipsyDirectory(cLogical), iEdited, nCar, JDCar, w};
  auto day = std::make_unique<Day>();  // the cell arrays are too large for the stack

  std::int32_t iMJD = std::min(static_cast<std::int32_t>(w.MJDlast), w.MJDend);
  bool first = true, full = false;
  if (iMJD >= w.MJDfirst) {
    if (!bForecast) iMJD = AdjustStartDay(read, iMJD, *day);
    for (; iMJD >= w.MJDfirst && !full; --iMJD, first = false) {
      if (!(first && !bForecast)) read(iMJD, *day);
      if (day->iStatus == 0) {
        Say("ReadGIPS", bSave ? "E" : "W", "RDERR", "error reading MJD " + cInt2Str(iMJD));
        if (first) {
          n = 0;
          break;
        }
        // Answers from a file cannot know how many days will be missing.
        if (!AskAtTerminal()) {
          Say("ReadGIPS", "W", "Skip", "MJD " + cInt2Str(iMJD) + " skipped: its map cannot be read");
          continue;
        }
        std::int32_t answer = 1;
        AskWhat("Cancel, Skip to next day, Plot map$0", answer);
        if (answer == 0) n = 0;
        if (answer != 1) break;
        continue;
      }
      const int before = n;
      for (int p = kGipsyTimes; p >= 1 && !full; --p)
        for (int j = 1; j <= kGipsyStrips; ++j) {
          const auto k = static_cast<std::size_t>(GipsyCells::Index(p, j));
          if (!Accepted(w, day->cells, k)) continue;
          if (n >= NLmax) {
            Say("ReadGIPS", "I", "NLmax", "Data arrays full: not all data processed");
            full = true;
            break;
          }
          Store(day->cells, k, p, j, iMJD, ++n, obs);
        }
      Say("ReadGIPS", "I", "Day", day->message + "; " + cInt2Str(n - before) + " used");
      if (day->iStatus == 1 && day->XCmax < w.XCbeg) break;
    }
  }
  Say("ReadGIPS", "I", "nobs", cInt2Str(n) + " source observations");
}

}  // namespace scintomo

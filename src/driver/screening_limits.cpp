// Screening steps 2-6: value limits, the forecast cut-off at the present
// moment, and the copy of the g-level records into the arrays in use.
#include <string>
#include <utility>

#include "driver/screening.hpp"
#include "driver/screening_steps.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

// The last observation kept before the forecast cut-off of one kind, and
// whether its line has been written.
struct LastValid {
  std::string source;
  double doy = 0.0;
  int year = 0;
  bool reported = false;
  void Keep(const std::string& src, double d, int y) {
    source = src;
    doy = d;
    year = y;
  }
  void Report(const char* text) {
    if (reported) return;
    reported = true;
    (ListLine() << text + source.substr(0, 9) + " on" << doy << " of" << year).Print();
  }
};

void Remove(float& value, std::int32_t& inUse) {
  value = BadR4();
  inUse = 0;
}

// The forecast cut-off over observations first..last of one kind: later
// observations are removed, and the first removal names the last one kept;
// returns the number removed.
int CutOff(Screening& sc, int first, int last, View<float, 1> value, View<std::int32_t, 1> inUse,
           View<std::int32_t, 1> year, View<double, 1> doy, View<std::string, 1> source, const char* text) {
  LastValid lastValid;
  int removed = 0;
  for (int i = first; i <= last; ++i) {
    if (AfterCutOff(year(i), doy(i), sc.cutYear, sc.cutDoy)) {
      lastValid.Report(text);
      Remove(value(i), inUse(i));
      ++removed;
    } else {
      lastValid.Keep(source(i), doy(i), year(i));
    }
  }
  return removed;
}

}  // namespace

void ApplyLimits(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  const int NLV = sc.s.NLV, NLG = sc.s.NLG;

  // IPS velocities.
  for (int i = 1; i <= NLV; ++i)
    if (w.VOBS(i) > p.VLIMM || w.VOBS(i) < p.VLIML) Remove(w.VOBS(i), w.NBSV(i));
  if (p.bForecast)
    CutOff(sc, 1, NLV, w.VOBS.view(), w.NBSV.view(), w.IYRSV.view(), w.DOYSV8.view(), w.SRCV.view(),
           "The last valid IPS velocity LOS was ");

  // IPS g-levels, scaled by GLIMF before the limits.
  for (int i = 1; i <= NLG; ++i) {
    float& g = w.GGOBS(i);
    if (IsBad(g)) continue;
    g *= p.GLIMF;
    if (g > p.GLIMP || g < p.GLIMM) Remove(g, w.NBSG(i));
  }
  if (p.bForecast)
    CutOff(sc, 1, NLG, w.GGOBS.view(), w.NBSG.view(), w.IYRSGG.view(), w.DOYSGG8.view(), w.SRCGG.view(),
           "The last valid IPS g-level LOS was  ");

  // In-situ velocities.
  if (p.bForecast)
    CutOff(sc, NLV + 1, NLV + sc.s.N_INV, w.VOBS.view(), w.NBSV.view(), w.IYRSV.view(), w.DOYSV8.view(),
           w.SRCV.view(), "The last valid in-situ velocity was ");

  // In-situ densities: the cut-off, then the density limits in every mode.
  const int firstD = NLG + 1, lastD = NLG + sc.s.N_ING;
  int beyond = 0;
  if (p.bForecast)
    beyond = CutOff(sc, firstD, lastD, w.GGOBS.view(), w.NBSG.view(), w.IYRSGG.view(), w.DOYSGG8.view(),
                    w.SRCGG.view(), "The last valid in-situ density was ");
  for (int i = firstD; i <= lastD; ++i) {
    const float d = w.GGOBS(i);
    if (!IsBad(d) && (d > p.DMAX || d < p.DMIN)) Remove(w.GGOBS(i), w.NBSG(i));
  }
  if (beyond > 0) (ListLine() << "The number of in-situ density points beyond the cut-off =" << beyond).Print();
  if (sc.s.N_ING > 0) {
    (ListLine() << "The 1 AU upper limit of the in-situ density is:" << p.DMAX).Print();
    (ListLine() << "The 1 AU lower limit of the in-situ density is:" << p.DMIN).Print();
  }
}

void CopyGLevelsIntoUse(Screening& sc) {
  Workspace& w = sc.w;
  const int NLG = sc.s.NLG, n = NLG + sc.s.N_ING;
  const bool reverse = sc.p.bGCambridge;
  // Cambridge records come latest first: the IPS records are reversed into
  // time order; in-situ points keep their places after them.
  for (int i = 1; i <= n; ++i) {
    const int k = (reverse && i <= NLG) ? NLG - i + 1 : i;
    w.XCG(k) = w.XCGG(i);
    w.YLG(k) = w.YLGG(i);
    w.DISTG(k) = w.DISTGG(i);
    w.GOBS(k) = w.GGOBS(i);
    w.XEG(k) = w.XEGG(i);
    w.XLSG(k) = w.XLSGG(i);
    w.XCEG(k) = w.XCEGG(i);
    w.XLLG(k) = w.XLLGG(i);
    w.XDLG(k) = w.XDLGG(i);
    w.DOYSG8(k) = w.DOYSGG8(i);
    w.IYRSG(k) = w.IYRSGG(i);
  }
  if (!reverse) return;
  // The use counts and the generated source names follow their records.
  for (int i = 1, k = NLG; i < k; ++i, --k) std::swap(w.NBSG(i), w.NBSG(k));
  for (int k = 1; k <= NLG; ++k) w.SRCGG(k) = CambridgeSourceName(w.XLLG(k), w.XDLG(k));
}

}  // namespace scintomo

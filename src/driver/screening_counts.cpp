// Screening steps 16-19: observations outside the time bins are removed,
// too few remote sources of a kind leave only its in-situ points, and the
// counts of the observations in use are reported.
#include <iostream>

#include "report/say.hpp"
#include "console/text.hpp"
#include "driver/screening.hpp"
#include "driver/screening_steps.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

bool Good(float x) { return !IsBad(x) && x != 0.0f; }

// IPS observations 1..n outside first..last are removed; returns the number
// of good ones left.
int RemoveOutside(View<float, 1> value, View<std::int32_t, 1> inUse, int n, int first, int last) {
  int good = 0;
  for (int i = 1; i <= n; ++i) {
    if (first == 0 || i < first || i > last) {
      value(i) = BadR4();
      inUse(i) = 0;
    }
    if (Good(value(i))) ++good;
  }
  return good;
}

int CountGood(View<const float, 1> value, int first, int last) {
  int good = 0;
  for (int i = first; i <= last; ++i)
    if (Good(value(i))) ++good;
  return good;
}

void DropRemote(const char* kind, int& count, int minimum, View<std::int32_t, 1> inUse, int n) {
  if (count >= minimum) return;
  (ListLine() << "There are too few " + std::string(kind) + " (" << count
              << ") remote sources for a good deconvolution.")
      .Print();
  std::cout << "All remote sources set bad.\n";
  for (int i = 1; i <= n; ++i) inUse(i) = 0;
  count = 0;
}

// The last good observation of first..last, 0 when none.
int LastGood(View<const float, 1> value, int first, int last) {
  for (int i = last; i >= first; --i)
    if (Good(value(i))) return i;
  return 0;
}

}  // namespace

void RemoveOutsideBins(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  RunState& s = sc.s;
  const int NLVMIN = p.bForecast ? p.NLVMIN / 2 : p.NLVMIN;
  const int NLGMIN = p.bForecast ? p.NLGMIN / 2 : p.NLGMIN;
  if (s.bGphase) {
    sc.goodG = RemoveOutside(w.GOBS.view(), w.NBSG.view(), s.NLG, sc.firstG, sc.lastG);
    DropRemote("g-level", sc.goodG, NLGMIN, w.NBSG.view(), s.NLG);
  }
  if (s.bVphase) {
    sc.goodV = RemoveOutside(w.VOBS.view(), w.NBSV.view(), s.NLV, sc.firstV, sc.lastV);
    DropRemote("velocity", sc.goodV, NLVMIN, w.NBSV.view(), s.NLV);
  }
  sc.goodInD = CountGood(w.GOBS.view(), s.NLG + 1, s.NLG + s.N_ING);
  sc.goodInV = CountGood(w.VOBS.view(), s.NLV + 1, s.NLV + s.N_INV);

  // The last observation of each kind, for the log.
  if (const int i = LastGood(w.GOBS.view(), 1, s.NLG); i > 0) {
    std::cout << "The last IPS g-value was:\n";
    (ListLine() << "I =" << i << " Year =" << w.IYRSG(i) << " DOY =" << w.DOYSG8(i) << " IPS g-level =" << w.GOBS(i))
        .Print();
  }
  if (const int i = LastGood(w.GOBS.view(), s.NLG + 1, s.NLG + s.N_ING); i > 0) {
    std::cout << "The last good in-situ density value was:\n";
    (ListLine() << " In-situ density =" << w.GOBS(i)).Print();
  }
  if (const int i = LastGood(w.VOBS.view(), 1, s.NLV); i > 0) {
    std::cout << "The last good IPS velocity value was:\n";
    (ListLine() << " IPS velocity =" << w.VOBS(i)).Print();
  }
  if (const int i = LastGood(w.VOBS.view(), s.NLV + 1, s.NLV + s.N_INV); i > 0) {
    std::cout << "The last good in-situ velocity value was:\n";
    (ListLine() << " In-situ velocity =" << w.VOBS(i)).Print();
  }

  // The velocity iterations always start from a uniform 400 km/s wind.
  std::fill_n(w.VMAP.data(), s.V.NT * kNLngMax * kNLatMax, 400.0f);
}

void ReportCounts(const Screening& sc) {
  Say("quort_10n_inp", "I", "Info", " # good g-level observations   " + cInt2Str(sc.goodG));
  Say("quort_10n_inp", "I", "Info", " # good V observations         " + cInt2Str(sc.goodV));
  Say("quort_10n_inp", "I", "Info", " # good in-situ D observations " + cInt2Str(sc.goodInD));
  Say("quort_10n_inp", "I", "Info", " # good in-situ V observations " + cInt2Str(sc.goodInV));
}

}  // namespace scintomo

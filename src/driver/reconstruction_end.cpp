// After the last pass: the good-source files and the lists of the
// observations removed during the passes.
#include <iostream>
#include <string>

#include "output/good_source.hpp"
#include "driver/reconstruction_steps.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill_list_output.hpp"

namespace scintomo {
namespace {

// Lists the removed observations 1..nIps + nIn of one kind and counts the
// in-situ points still in use with their first and last day of year.
void ListRemoved(const char* kind, View<std::int32_t, 1> inUse, View<float, 1> value, float badText,
                 View<std::string, 1> source, View<float, 1> elong, View<double, 1> doy, int nIps, int nIn,
                 const char* removedText, const char* insituText) {
  int removed = 0;
  for (int i = 1; i <= nIps + nIn; ++i) {
    if (inUse(i) != 0) continue;
    if (IsBad(value(i))) value(i) = badText;
    (ListLine() << std::string(" Bad ") + kind + " " + source(i) + " source removed, # =" << i << ", elongation ="
                << elong(i))
        .Print();
    ++removed;
  }
  (ListLine() << " There were" << removed << removedText).Print();
  if (nIn <= 0) return;
  int good = 0;
  double first = 0.0, last = 0.0;
  for (int i = nIps + 1; i <= nIps + nIn; ++i) {
    if (inUse(i) != 1) continue;
    if (good == 0) first = doy(i);
    last = doy(i);
    ++good;
  }
  (ListLine() << " There are" << good << insituText << first << " Final DOY =" << last).Print();
}

}  // namespace

void AfterLastPass(Passes& ps) {
  const RunParameters& p = ps.p;
  Workspace& w = ps.w;
  const RunState& s = ps.s;
  if (p.BSOURCE) {
    if (s.NLG != s.NLV) {
      WriteGoodSourceG(s.iSiteG, w.CGGFILES.view(), w.SRCGV.view(), w.NBSG.view(), s.NLG, s.N_ING);
      std::cout << " Out of sourcewrite for g\n";
      WriteGoodSourceV(s.iSiteV, w.CVGFILES.view(), w.SRCVG.view(), w.NBSV.view(), s.NLV, s.N_INV);
    } else {
      WriteGoodSourceGV(s.iSiteG, w.CVGFILES.view(), w.SRCVG.view(), w.NBSV.view(), w.NBSG.view(), s.NLV,
                        s.N_INV);
    }
  }
  ListRemoved("V", w.NBSV.view(), w.VOBS.view(), -9999.9f, w.SRCV.view(), w.XEV.view(), w.DOYSV8.view(), s.NLV,
              s.N_INV, " bad V sources removed.", " good in-situ velocities. 1'st DOY =");
  ListRemoved("G", w.NBSG.view(), w.GOBSS.view(), -99.999f, w.SRCGG.view(), w.XEG.view(), w.DOYSG8.view(), s.NLG,
              s.N_ING, " bad G sources removed.", " good in-situ densities. 1'st DOY =");
}

}  // namespace scintomo

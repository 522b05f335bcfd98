// Screening steps 7-11: the size of the forecast grids, whether each kind of
// data can be reconstructed at all, the two map time grids, and the minimum
// numbers of observations.
#include <algorithm>
#include <iostream>

#include "report/run_end.hpp"
#include "driver/map_slices.hpp"
#include "driver/screening.hpp"
#include "driver/screening_steps.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/times.hpp"

namespace scintomo {
namespace {

[[noreturn]] void StopNoData() {
  std::cout << " STOP!!!!!!!\n"
            << " There are no sources for either a velocity\n"
            << " or a g-level deconvolution during this interval\n";
  std::cout.flush();
  throw RunEnd(0);
}

int CountWithin(View<const float, 1> value, int first, int last, float low, float high) {
  int n = 0;
  for (int i = first; i <= last; ++i)
    if (!IsBad(value(i)) && value(i) >= low && value(i) <= high) ++n;
  return n;
}

// MkTimes for one kind into the workspace arrays of that kind.
TimeGrid BuildGrid(Screening& sc, char kind, int& NT) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  const bool v = kind == 'V';
  int iYrRef = 0, nDaysYr = 365;
  double T1 = 0.0, T2 = 0.0;
  MkTimes(p.bForecast, p.MJDcntr, v ? p.NMIDHRV : p.NMIDHRG, v ? p.ANDAYV : p.ANDAYG, kNTMax, kXCRANGE,
          kNLngMax, kNCar, w.JDCar.data(), 0, NT, iYrRef, nDaysYr, (v ? w.XCINTDV : w.XCINTDG).flat(),
          (v ? w.XCINTV : w.XCINTG).flat(), (v ? w.XCBEV : w.XCBEGG).view(), T1, T2,
          (v ? w.IYRV : w.IYRG).flat(), (v ? w.DOYV : w.DOYG).flat());
  return GridViews(w, kind, NT, T1, T2, iYrRef, nDaysYr);
}

// The grid of one kind made equal to the other's, all storage entries.
void CopyGrid(Workspace& w, char to, const TimeGrid& from, TimeGrid& target, int& NT) {
  const bool v = to == 'V';
  std::ranges::copy(v ? w.XCINTG.flat() : w.XCINTV.flat(), (v ? w.XCINTV : w.XCINTG).flat().begin());
  std::ranges::copy(v ? w.XCINTDG.flat() : w.XCINTDV.flat(), (v ? w.XCINTDV : w.XCINTDG).flat().begin());
  std::ranges::copy(v ? w.XCBEGG.flat() : w.XCBEV.flat(), (v ? w.XCBEV : w.XCBEGG).flat().begin());
  std::ranges::copy(v ? w.IYRG.flat() : w.IYRV.flat(), (v ? w.IYRV : w.IYRG).flat().begin());
  std::ranges::copy(v ? w.DOYG.flat() : w.DOYV.flat(), (v ? w.DOYV : w.DOYG).flat().begin());
  NT = from.NT;
  target = GridViews(w, to, NT, from.XCtbeg, from.XCtend, from.IYRB, from.nDaysYr);
}

// IPS observations 1..n of one kind removed (bad value, not in use).
void RemoveAll(View<float, 1> value, View<std::int32_t, 1> inUse, int n) {
  for (int i = 1; i <= n; ++i) {
    value(i) = BadR4();
    inUse(i) = 0;
  }
}

template <class T>
void PrintNodes(const char* label, std::span<const T> values) {
  ListLine line;
  line << label;
  for (T x : values) line << x;
  line.Print();
}

}  // namespace

void DecidePhases(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  if (p.bForecast) {
    sc.NTV = ForecastGridSize(sc.NTV);
    sc.NTG = ForecastGridSize(sc.NTG);
  }
  (ListLine() << " Before MkTimes NTV, NTG " << sc.NTV << sc.NTG).Print();
  (ListLine() << " NLV =" << sc.s.NLV << "  NLG =" << sc.s.NLG).Print();

  sc.nValidV = CountWithin(w.VOBS.view(), 1, sc.s.NLV + sc.s.N_INV, p.VLIML, p.VLIMM);
  if (sc.nValidV == 0) {
    std::cout << "There are no valid velocity measurements. Set bVcon to false.\n";
    sc.bVcon = false;
  }
  sc.nValidG = CountWithin(w.GOBS.view(), 1, sc.s.NLG + sc.s.N_ING, p.GLIMM, p.GLIMP);
  if (sc.nValidG == 0) {
    std::cout << "There are no valid g-level measurements. Set bGcon to false.\n";
    sc.bGcon = false;
  }
  if (!sc.bVcon && !sc.bGcon) StopNoData();
}

void MakeTimeGrids(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  RunState& s = sc.s;
  (ListLine() << "Before MkTimes MJDcntr =" << p.MJDcntr).Print();
  const bool haveV = sc.bVcon && s.NLV > 0;
  const bool haveG = sc.bGcon && s.NLG > 0;
  // In-situ points alone make no reconstruction: without IPS observations
  // of either kind there is no time grid to build.
  if (!haveV && !haveG) StopNoData();
  if (haveV) s.V = BuildGrid(sc, 'V', sc.NTV);
  if (haveG) s.G = BuildGrid(sc, 'G', sc.NTG);
  // A kind without a grid takes the other's; one shift matrix per pass
  // needs the velocity grid equal to the g-level grid, made (or taken) first.
  if (!haveV) CopyGrid(w, 'V', s.G, s.V, sc.NTV);
  if (!haveG) CopyGrid(w, 'G', s.V, s.G, sc.NTG);
  if (p.bOneShift) CopyGrid(w, 'V', s.G, s.V, sc.NTV);

  (ListLine() << " After MkTimes IYRBV, IYRBG, IdaybegV, IdaybegG" << s.V.IYRB << s.G.IYRB
              << static_cast<int>(s.V.XCtbeg) << static_cast<int>(s.G.XCtbeg))
      .Print();
  (ListLine() << " XCtbegV, XCtendV, NTV" << s.V.XCtbeg << s.V.XCtend << s.V.NT).Print();
  (ListLine() << " XCtbegG, XCtendG, NTG" << s.G.XCtbeg << s.G.XCtend << s.G.NT).Print();
  PrintNodes<float>(" XCbeV =", s.V.XCBE.flat());
  PrintNodes<float>(" XCbeGG =", s.G.XCBE.flat());
  PrintNodes<float>(" XCintV =", s.V.XCINT);
  PrintNodes<float>(" XCintG =", s.G.XCINT);
  PrintNodes<double>(" XCintDV =", s.V.XCINTD);
  PrintNodes<double>(" XCintDG =", s.G.XCINTD);
}

void ApplyMinimumCounts(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  RunState& s = sc.s;
  const int NLVMIN = p.bForecast ? p.NLVMIN / 2 : p.NLVMIN;
  const int NLGMIN = p.bForecast ? p.NLGMIN / 2 : p.NLGMIN;
  bool vOn = sc.bVcon, gOn = sc.bGcon;
  // A kind with too few observations is switched off: its IPS observations
  // are removed where they are, so that the in-situ points after them keep
  // their places (the 1 AU density fit still reads the in-situ densities).
  if (sc.nValidV < NLVMIN && s.N_INV < NLVMIN) {
    (ListLine() << "There are too few (" << sc.nValidV + s.N_INV
                << ") sources for a velocity deconvolution. NLV set to zero.")
        .Print();
    RemoveAll(w.VOBS.view(), w.NBSV.view(), s.NLV);
    vOn = false;
  }
  if (sc.nValidG < NLGMIN && s.N_ING < NLGMIN) {
    (ListLine() << "There are too few (" << sc.nValidG + s.N_ING
                << ") sources for a g-level deconvolution. NLG set to zero.")
        .Print();
    RemoveAll(w.GOBS.view(), w.NBSG.view(), s.NLG);
    gOn = false;
  }
  s.NLVEND = vOn ? s.NLV : 0;
  s.NLGEND = gOn ? s.NLG : 0;
  if (!vOn && !gOn) {
    std::cout << " STOP!!!!!!!\n";
    (ListLine() << "NLV =" << s.NLVEND << " NLG =" << s.NLGEND).Print();
    std::cout << " There are too few sources for either a velocity\n"
              << " or a g-level deconvolution\n"
              << " You will need to set the lower limit of either the velocity\n"
              << " or g-level LOS (or both) to a smaller number.\n";
    std::cout.flush();
    throw RunEnd(0);
  }
  // The maps of the phases that run are built from their observations.
  if (gOn) ArrR4Bad(s.G.NT * kNLngMax * kNLatMax, w.DMAP.data());
  if (vOn) ArrR4Bad(s.V.NT * kNLngMax * kNLatMax, w.VMAP.data());
  (ListLine() << "NLVEND =" << s.NLVEND << "NLGEND =" << s.NLGEND).Print();
  sc.bVcon = vOn;
  sc.bGcon = gOn;
  s.bVphase = vOn && s.NLV > 0;
  s.bGphase = gOn && s.NLG > 0;
}

}  // namespace scintomo

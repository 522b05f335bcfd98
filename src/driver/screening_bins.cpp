// Screening steps 12-15: the observations of each kind are assigned to the
// time bins of their grid; per bin the line-of-sight weights are made and a
// first-guess source map is gridded from the observed values (or read from
// a proxy map); maps that no observation reached get uniform fallbacks.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <span>

#include "report/say.hpp"
#include "driver/map_slices.hpp"
#include "driver/screening.hpp"
#include "driver/screening_steps.hpp"
#include "input/proxy_map.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"
#include "tomography/los_weights.hpp"
#include "tomography/model_values.hpp"

namespace scintomo {
namespace {

constexpr float kSegment = 0.05f;

// What differs between the velocity and the g-level walk.
struct Kind {
  char name;             // 'V' or 'G'
  int nObs;              // IPS observations of the kind
  float elongMax;        // XEHIGHV or XEHIGHG
  View<float, 1> time, elong, dist, xc, lat, value;
  R2* weights;           // WTSV or WTSG
  int NLOSW;
  float PWR;
  const TimeGrid* grid;
  R3* map;               // VMAP or DMAP
  bool proxy;
};

// Bin k holds the observations first..last (count >= 1): weights and map.
// Returns true when the slice ends up with valid values.
bool MakeBin(Screening& sc, const Kind& kd, int k, int first, int last, int closing) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  const int count = last - first + 1;
  const bool v = kd.name == 'V';
  (ListLine() << (v ? "V loop " : "G loop ") << k << (v ? " - S#, K, XCEV, XCintV" : " - S#, K, XCEG, XCintG")
              << count << closing << kd.time(std::min(closing, kd.nObs)) + static_cast<float>(sc.s.NCoff)
              << kd.grid->XCINT[static_cast<std::size_t>(k)] + static_cast<float>(sc.s.NCoff))
      .Print();
  if (kd.nObs == 0) {
    if (v)
      Say("QUOR2020", "E", "NoV", "no velocity IPS data");
    else
      Say("QUOR2020", "E", "NoG", "no G-level IPS data");
  }
  float* slice = Slice(*kd.map, k);
  if (kd.proxy) {
    const float xc = kd.grid->XCINT[static_cast<std::size_t>(k - 1)] + static_cast<float>(sc.s.NCoff);
    iReadProxyMapn(v ? 1 : 2, xc, kNLngMax, kNLatMax, std::span<float>(slice, kSlice));
    if (v) {
      float lo = 0, hi = 0;
      ArrR4GetMinMax(kSlice, slice, lo, hi);
      (ListLine() << "The VMAP" << k << " min and max after read is" << lo << hi).Print();
    }
  }
  const bool fromObservations = !HasValid(*kd.map, k);
  if (fromObservations) {
    auto part = [&](View<float, 1> a) { return View<const float, 1>(a.data() + first - 1, {count}); };
    float mMin = 0, mMax = 0, dMin = 0, dMax = 0;
    Grid<float, 2> dev({kNLngMax, kNLatMax}), weight({kNLngMax, kNLatMax});
    MapGrid(kd.grid->XCBE(1, k), kd.grid->XCBE(2, k), p.YLBEG, p.YLEND, p.NC, -count, part(kd.xc), part(kd.lat),
            part(kd.value), 0, p.DAV, kNLngMax, kNLatMax, SliceView(*kd.map, k), dev.view(), weight.view(), mMin,
            mMax, dMin, dMax);
  }
  MkLOSWeightsm(kd.NLOSW, kSegment, kNLOS, count, std::span<const float>(kd.elong.data() + first - 1, count),
                std::span<const float>(kd.dist.data() + first - 1, count),
                View<float, 2>(kd.weights->data() + static_cast<std::ptrdiff_t>(first - 1) * kNLOS, {kNLOS, count}),
                kd.PWR);
  const bool valid = HasValid(*kd.map, k);
  if (v) {
    std::copy(slice, slice + kSlice, Slice(w.VMAPHOLE, k));
    if (valid) SmoothSlice(w.VMAP, k, p.CONRV);
  } else {
    std::copy(slice, slice + kSlice, Slice(w.PPGMAP, k));
    if (fromObservations && valid) {
      // g-levels to densities at the source surface, where the map lives.
      ConvertG2D(1, kSlice, std::span<const float>(slice, kSlice), std::span<float>(slice, kSlice), p.RRS,
                 sc.s.DEN1AU, p.PWG);
      SmoothSlice(w.DMAP, k, p.CONRD);
    }
    std::copy(slice, slice + kSlice, Slice(w.DMAPHOLE, k));
  }
  float lo = 0, hi = 0;
  ArrR4GetMinMax(kSlice, slice, lo, hi);
  (ListLine() << (v ? "The VMAP" : "The DMAP") << k << " min and max is" << lo << hi).Print();
  return valid;
}

// The walk through the observations of one kind in stored (time) order.
// Returns the number of bins whose map got valid values.
int WalkBins(Screening& sc, const Kind& kd, int& firstInUse, int& lastInUse) {
  const int NT = kd.grid->NT;
  int k = 1, start = 1, x = 1, filled = 0;
  firstInUse = 0;
  lastInUse = 0;
  auto close = [&](int endBefore) {
    if (endBefore > start) {
      if (firstInUse == 0) firstInUse = start;
      lastInUse = endBefore - 1;
      if (MakeBin(sc, kd, k, start, endBefore - 1, endBefore)) ++filled;
    }
    start = endBefore;
    ++k;
  };
  while (x <= kd.nObs && k <= NT) {
    const bool closes = std::fabs(kd.elong(x)) <= kd.elongMax &&
                        (kd.time(x) > kd.grid->XCINT[static_cast<std::size_t>(k)] || x >= kd.nObs);
    if (closes)
      close(x);
    else
      ++x;
  }
  // Observations left open when the last one could not close a bin (its
  // elongation too large) form the bin that is open.
  if (k <= NT && start <= kd.nObs) close(kd.nObs + 1);
  return filled;
}

void FallbackMaps(Screening& sc, int filledV, int filledG) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  if (sc.bVcon && filledV == 0 && !p.BVPROXY) {
    std::fill_n(w.VMAP.data(), sc.s.V.NT * kSlice, 400.0f);
    std::cout << "\n The velocity arrays all needed to be filled with valid values.\n\n";
  }
  if (sc.bGcon && filledG == 0 && !p.BDPROXY) {
    // The density base at the source surface, falling as r^-2 from 1 AU.
    const float ratio = p.R1AU / p.RRS;
    std::fill_n(w.DMAP.data(), sc.s.G.NT * kSlice, sc.s.DEN1AU * ratio * ratio);
    std::cout << "\n The density arrays all needed to be filled with valid values.\n\n";
  }
  // In-situ points count ten times a line-of-sight segment.
  if (sc.s.N_INV > 0) std::fill_n(w.WTSV_IN.data(), sc.s.N_INV, 10.0f);
  if (sc.s.N_ING > 0) std::fill_n(w.WTSG_IN.data(), sc.s.N_ING, 10.0f);
}

void UniformMapsWithoutPhase(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  if (!sc.s.bVphase) {
    const int n = sc.s.V.NT * kSlice;
    std::fill_n(w.VMAP.data(), n, p.SPEED);
    std::copy_n(w.VMAP.data(), n, w.VMAPHOLE.data());
    std::copy_n(w.VMAP.data(), n, w.DMAPV.data());
    float lo = 0, hi = 0;
    ArrR4GetMinMax(n, w.VMAP.data(), lo, hi);
    (ListLine() << "All" << sc.s.V.NT << " VMAPs beginning with .not. bVcon are" << hi).Print();
  }
  if (!sc.s.bGphase) {
    const int n = sc.s.G.NT * kSlice;
    std::fill_n(w.DMAP.data(), n, 1.0f);
    std::copy_n(w.DMAP.data(), n, w.PPGMAP.data());
    ConvertG2D(1, n, std::span<const float>(w.PPGMAP.data(), static_cast<std::size_t>(n)),
               std::span<float>(w.DMAP.data(), static_cast<std::size_t>(n)), p.RRS, sc.s.DEN1AU, p.PWG);
    std::copy_n(w.DMAP.data(), n, w.DMAPHOLE.data());
    std::copy_n(w.DMAP.data(), n, w.VMAPD.data());
    float lo = 0, hi = 0;
    ArrR4GetMinMax(n, w.DMAP.data(), lo, hi);
    (ListLine() << "All" << sc.s.G.NT << " DMAPs beginning with .not. bGcon are" << hi).Print();
  }
}

}  // namespace

void BinAndMapObservations(Screening& sc) {
  const RunParameters& p = sc.p;
  Workspace& w = sc.w;
  int filledV = 0, filledG = 0;
  if (sc.s.bVphase) {
    const Kind v{'V',       sc.s.NLV,      p.XEHIGHV, w.XCEV.view(), w.XEV.view(), w.DISTV.view(),
                 w.XCV.view(), w.YLV.view(), w.VOBS.view(), &w.WTSV, p.NLOSWV, p.PWRV, &sc.s.V, &w.VMAP,
                 p.BVPROXY};
    filledV = WalkBins(sc, v, sc.firstV, sc.lastV);
  }
  if (sc.s.bGphase) {
    const Kind g{'G',       sc.s.NLG,      p.XEHIGHG, w.XCEG.view(), w.XEG.view(), w.DISTG.view(),
                 w.XCG.view(), w.YLG.view(), w.GOBS.view(), &w.WTSG, p.NLOSWG, p.PWRG, &sc.s.G, &w.DMAP,
                 p.BDPROXY};
    filledG = WalkBins(sc, g, sc.firstG, sc.lastG);
  }
  FallbackMaps(sc, filledV, filledG);
  UniformMapsWithoutPhase(sc);
}

}  // namespace scintomo

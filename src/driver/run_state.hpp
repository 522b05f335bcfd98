// What the screening and the reconstruction loop leave for the products:
// the observation counts in use, the two map time grids, which phases ran,
// and the 1 AU density and g-level mean as adjusted by the passes.
//
// The time grids are sized to the number of map times in use (NT): every
// view handed out here has NT (or NT + 1 nodes) as its time extent, so a
// kernel that takes NT and a view can never disagree with it. The shift cube
// and change factors are viewed with the time extent of the grid they were
// traced on: the storage is large enough for any NT, and the component axis
// of the shift cube follows the times in use.
#pragma once

#include <cstdint>
#include <span>

#include "driver/workspace.hpp"
#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"

namespace scintomo {

// One map time grid (velocity V or g-level G) of the run.
struct TimeGrid {
  int NT = 0;               // number of map times in use
  double XCtbeg = 0.0;      // first node, day of year of the reference year IYRB
  double XCtend = 0.0;      // last node, same day count
  int IYRB = 0;             // reference year of the day counts
  int nDaysYr = 365;        // length of the reference year
  // Views of the workspace arrays of this grid, sized to NT.
  View<float, 2> XCBE;      // (2, NT) Carrington range of every map
  std::span<float> XCINT;   // NT + 1 node Carrington variables
  std::span<double> XCINTD; // NT + 1 node times (day of year)
  std::span<std::int32_t> IYR;  // NT + 1 node years
  std::span<float> DOY;     // NT + 1 node days of year
};

// The velocity grid (kind 'V') or g-level grid (kind 'G') of the workspace
// with NT map times.
TimeGrid GridViews(Workspace& w, char kind, int NT, double XCtbeg, double XCtend, int IYRB, int nDaysYr);

// A map (nLng, nLat, NT) of the workspace viewed with NT times.
inline View<float, 3> MapView(R3& map, int NT) { return View<float, 3>(map.data(), {kNLngMax, kNLatMax, NT}); }

// The shift cube (nLng, nLat, nRad, NT, 3) and a change factor (nLng, nLat,
// nRad, NT) viewed with NT times: the layout in which MkShiftdn0n wrote them
// for that grid and in which Get4DVal and the 3D writers read them.
inline View<float, 5> ShiftView(R5& cube, int NT) {
  return View<float, 5>(cube.data(), {kNLngMax, kNLatMax, kNRadMax, NT, 3});
}
inline View<float, 4> FactorView(R4& factor, int NT) {
  return View<float, 4>(factor.data(), {kNLngMax, kNLatMax, kNRadMax, NT});
}

// State the products read after the last pass.
struct RunState {
  int NCoff = 0;
  // Observations in use: IPS at 1..NLV (1..NLG), in-situ after them.
  int NLV = 0, NLG = 0, N_INV = 0, N_ING = 0;
  // IPS lines of sight in use: NLV (NLG), or 0 for a kind switched off for
  // too few observations (its records stay in their places, removed).
  int NLVEND = 0, NLGEND = 0;
  bool bVphase = false, bGphase = false;  // the velocity / density phase ran
  TimeGrid V, G;                          // velocity and g-level map time grids
  // The grid on which XCSHIFT, DVFACT and DDFACT were last traced ('V' or
  // 'G') and its number of map times.
  char shiftGrid = 'V';
  int shiftNT = 0;
  float DEN1AU = 0.0f;   // 1 AU density of the density base after the passes
  float GMEAN = 1.0f;    // g-level mean after the passes
  int iSiteV = 1, iSiteG = 1;  // site codes of the velocity / g-level source (2 Ooty, 1 otherwise)
};

}  // namespace scintomo

// The work of one latitude row in one level step of the kinematic model:
// parcels carried out to the next level, their interaction there, and the
// back-trace of the next level's nodes. The rows of a step are independent,
// so they run on threads, each with scratch of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/array_view.hpp"
#include "tomography/row_cells.hpp"

namespace scintomo::traceback_detail {

// The frame of one map: its Carrington end, longitude steps per Carrington
// unit, its time (day of year) and the Carrington variable of its longitudes.
struct MapFrame {
  float xcEnd = 0.0f;
  float lngScale = 0.0f;
  double t = 0.0;
  const float* xc = nullptr;
};

// What every row of one level step shares.
struct LevelStep {
  int nLng = 0, nT = 0;
  int k = 0;             // the level the parcels leave; they reach k + 1
  int cur = 1, nxt = 2;  // the planes of VTMP holding the velocities of levels k and k + 1
  float A = 0.0f;        // Carrington variable a wind of 1 km/s takes for the step
  float B = 0.0f;        // days it takes
  double T1 = 0.0;       // time of the first map (day of year)
  double h = 0.0;        // time steps per day
  int lonMin = 0, lonMax = 0, tMin = 0, tMax = 0;  // steps of the interaction's travel-time window
  const MapFrame* frames = nullptr;                 // frames[n] for the maps n = 1..nT
};

// The cubes and maps of the model (see MkShiftdn0n).
struct TraceArrays {
  View<float, 5> XCSHIFT;
  View<float, 4> DVFACT, DDFACT, VTMP;
  View<float, 3> DTMP;
};

// The scratch of one thread: one latitude row of (nLng, nT) values in five
// planes (the source density of every parcel, its velocity, its density change
// factor, and the weighted sums of the nodes of the next level), the landing
// positions, all of them along time first, and the source densities of the
// row as its maps hold them (along longitude first); the back-trace's nodes
// with eight values each, and the cells and values of a map row.
// The nodes of the next level that the parcels of one longitude reach, and
// what each adds to the nodes' weight and weighted-velocity sums: four slots
// a parcel, for the nodes (p0, m0), (p0, m0 + 1), (p0 + 1, m0), (p0 + 1, m0 + 1)
// around its landing point in time and longitude.
struct ParcelSlots {
  std::vector<std::int32_t> node[4];
  std::vector<float> dW[4], dS[4];
};

struct RowWork {
  float* plane[5] = {};
  float* xLand = nullptr;
  float* tLand = nullptr;
  float* dRow = nullptr;
  std::vector<float> lanes;
  RowCells cells;
  std::vector<float> px, py, dXC, dT, at;
  ParcelSlots slots;

  void Resize(int nLng, int nT);
};

// Offset of the parcel or node of longitude l and time n (1-based) in the
// row's parcel planes, which run along time first: the interaction takes the
// parcels longitude by longitude, time by time, and the nodes they reach
// follow each other in time, so both are read and summed in memory order.
inline std::ptrdiff_t Parcel(const LevelStep& s, int l, int n) {
  return static_cast<std::ptrdiff_t>(l - 1) * s.nT + (n - 1);
}

// Forward: where and when every parcel of row j reaches the next level, and
// the source density at its source-surface origin.
void TraceForward(const LevelStep& s, const TraceArrays& a, int j, RowWork& w);

// Interaction: the next level's velocities of row j, every node the
// mass-weighted mean velocity of the parcels landing near it.
void Interact(const LevelStep& s, const TraceArrays& a, int j, RowWork& w);

// Back-trace: the shifts and change factors of the next level's nodes of row j.
void TraceBack(const LevelStep& s, const TraceArrays& a, int j, RowWork& w);

}  // namespace scintomo::traceback_detail

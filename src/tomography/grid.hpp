// Index conventions of the reconstruction grids, shared by every tomography
// kernel (all indices 1-based, first index fastest in every array).
//
//   time       node n = 1..nT at t(n) = T1 + (n - 1)(T2 - T1)/(nT - 1),
//              T1, T2 days of year in the reference year (double);
//   longitude  index l = 1..nLng of map n at the Carrington variable
//              XC(l) = XCBE(2, n) - (l - 1)(XCBE(2, n) - XCBE(1, n))/(nLng - 1):
//              index 1 is the latest Carrington time, nLng the earliest;
//   latitude   index j = 1..nLat at -90 + (j - 1)180/(nLat - 1) degrees;
//   distance   level k = 1..nRad at r(k) = RRS + (k - 1) dR (AU).
//
// The fractional index of a coordinate inverts these formulas; its nearest
// index is the fractional index rounded to the nearest integer (halves away
// from zero) and clamped to the grid. Coordinates that leave a grid are
// clamped to it widened by half a cell (time, longitude) or to the pole.
#pragma once

#include <algorithm>
#include <cmath>

#include "numerics/array_view.hpp"

namespace scintomo {

// Storage maxima of the standard configuration; kernels take the sizes in
// use as arguments and work for any consistent set.
inline constexpr int kNLngMax = 109;   // longitudes: 3 rotations in 10-degree steps
inline constexpr int kNLatMax = 19;    // latitudes: -90..90 in 10-degree steps
inline constexpr int kNRadMax = 31;    // distance levels
inline constexpr int kNTMax = 55;      // time storage; nT is at most kNTMax - 1
inline constexpr int kNLOS = 40;       // integration segments of a line of sight
inline constexpr int kNLOSPts = 41;    // points: segments plus closest approach
inline constexpr float kLevelStep = 0.1f;  // dR, AU

// Carrington range (begin, end) of every map: XCBE(2, nT).
using XcbeView = View<const float, 2>;

// Nearest integer of a fractional index, clamped to 1..n (a NaN gives 1).
inline int NearestIndex(double p, int n) {
  if (!(p >= 1.0)) return 1;
  if (p >= static_cast<double>(n)) return n;
  return static_cast<int>(std::floor(p + 0.5));
}

// ---- time -------------------------------------------------------------
inline double NodeTime(int n, double T1, double T2, int nT) {
  if (nT < 2) return T1;
  return T1 + (n - 1) * (T2 - T1) / (nT - 1);
}
inline double TimeIndex(double t, double T1, double T2, int nT) {
  if (nT < 2 || T2 == T1) return 1.0;
  return 1.0 + (t - T1) * (nT - 1) / (T2 - T1);
}
inline int NearestTimeIndex(double t, double T1, double T2, int nT) {
  return NearestIndex(TimeIndex(t, T1, T2, nT), nT);
}
// Half a time step, h = (T2 - T1)/(2(nT - 1)).
inline double HalfTimeStep(double T1, double T2, int nT) {
  return nT < 2 ? 0.0 : (T2 - T1) / (2 * (nT - 1));
}
// A time clamped to [T1 - h, T2 + h].
inline double ClampTime(double t, double T1, double T2, int nT) {
  const double h = HalfTimeStep(T1, T2, nT);
  return std::clamp(t, T1 - h, T2 + h);
}

// ---- longitude (Carrington variable) ----------------------------------
inline float LngXC(int l, float xcBeg, float xcEnd, int nLng) {
  if (nLng < 2) return xcEnd;
  return xcEnd - static_cast<float>(l - 1) * (xcEnd - xcBeg) / static_cast<float>(nLng - 1);
}
inline float LngXC(int l, XcbeView XCBE, int n, int nLng) {
  return LngXC(l, XCBE(1, n), XCBE(2, n), nLng);
}
inline float LngIndex(float xc, float xcBeg, float xcEnd, int nLng) {
  if (nLng < 2 || xcEnd == xcBeg) return 1.0f;
  return 1.0f + (xcEnd - xc) * static_cast<float>(nLng - 1) / (xcEnd - xcBeg);
}
inline float LngIndex(float xc, XcbeView XCBE, int n, int nLng) {
  return LngIndex(xc, XCBE(1, n), XCBE(2, n), nLng);
}
inline int NearestLngIndex(float xc, XcbeView XCBE, int n, int nLng) {
  return NearestIndex(LngIndex(xc, XCBE, n, nLng), nLng);
}
// Half a longitude step of the first map, g = (XCBE(2,1) - XCBE(1,1))/(2(nLng - 1)).
inline float HalfLngStep(XcbeView XCBE, int nLng) {
  if (nLng < 2) return 0.0f;
  return (XCBE(2, 1) - XCBE(1, 1)) / static_cast<float>(2 * (nLng - 1));
}
// A Carrington variable clamped to the map range widened by half a step:
// [XCBE(1, 1) - g, XCBE(2, nT) + g].
inline float ClampXC(float xc, XcbeView XCBE, int nLng, int nT) {
  const float g = HalfLngStep(XCBE, nLng);
  return std::clamp(xc, XCBE(1, 1) - g, XCBE(2, nT) + g);
}

// ---- latitude (heliographic, degrees) ---------------------------------
inline float LatDeg(int j, int nLat) {
  if (nLat < 2) return 0.0f;
  return -90.0f + static_cast<float>(j - 1) * 180.0f / static_cast<float>(nLat - 1);
}
inline float LatIndex(float b, int nLat) {
  return 1.0f + (b + 90.0f) * static_cast<float>(nLat - 1) / 180.0f;
}
inline int NearestLatIndex(float b, int nLat) { return NearestIndex(LatIndex(b, nLat), nLat); }
inline float ClampLat(float b) { return std::clamp(b, -90.0f, 90.0f); }

// ---- heliocentric distance (AU) ---------------------------------------
inline float LevelDistance(int k, float RRS, float dR) {
  return RRS + static_cast<float>(k - 1) * dR;
}
inline float LevelIndex(float r, float RRS, float dR) { return 1.0f + (r - RRS) / dR; }
inline int NearestLevelIndex(float r, float RRS, float dR, int nRad) {
  return NearestIndex(LevelIndex(r, RRS, dR), nRad);
}

}  // namespace scintomo

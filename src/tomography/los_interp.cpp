// Interpolation of the shift cube, the change factors and the source maps at
// the scattered points of the lines of sight.
#include <algorithm>
#include <cassert>
#include <cstddef>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "tomography/los_geometry.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {
namespace {

constexpr int kMaxCubes = 16;  // arrays FLINTn reads at once
constexpr int kPointsWorthThreads = 2000;  // fewer points cost less than waking the threads

// A fractional index as single precision; values far outside any grid are
// limited first so that the conversion stays defined (FLINT rejects them).
float IndexAsFloat(double p) { return static_cast<float>(std::clamp(p, -1.0e30, 1.0e30)); }

}  // namespace

// Works out the fractional grid position once and lets FLINTn interpolate every cube at it, so all
// nCubes outputs share one interpolation cell.
void Get4DValsAt(int nCubes, const float* const* Cubes, XcbeView XCBE, double T1, double T2, float RRS,
                 float dR, int nLng, int nLat, int nRad, int nT, double T, float XC, float Lat, float R,
                 float* Out) {
  // With any bad coordinate no grid position can be formed, so every output is set bad and FLINTn
  // is never called.
  if (IsBad(T) || IsBad(XC) || IsBad(Lat) || IsBad(R)) {
    std::fill(Out, Out + nCubes, BadR4());
    return;
  }
  // The nearest time node n only picks which Carrington range of XCBE turns XC into a longitude
  // index. The time coordinate itself stays fractional, so the interpolation still runs between
  // time nodes.
  const int n = NearestTimeIndex(T, T1, T2, nT);
  const int N[4] = {nLng, nLat, nRad, nT};
  // The time index is a double and grows without bound for times far from T1..T2, so IndexAsFloat
  // limits it before the narrowing cast. The other three indices are already float.
  const float P[4] = {LngIndex(XC, XCBE, n, nLng), LatIndex(Lat, nLat), LevelIndex(R, RRS, dR),
                      IndexAsFloat(TimeIndex(T, T1, T2, nT))};
  FLINTn(-4, N, nCubes, Cubes, P, kNodeTol, Out);
}

// Components lie one after another, each a block of nLng*nLat*nRad*nT values, and are passed to
// Get4DValsAt in batches of at most kMaxCubes. For example, nComp = 20 gives one call for
// components 0..15 and one for 16..19, whose values go to Out + 16.
void Get4DValAt(int nComp, XcbeView XCBE, double T1, double T2, float RRS, float dR, int nLng,
                int nLat, int nRad, int nT, const float* Array, double T, float XC, float Lat,
                float R, float* Out) {
  const std::size_t block = static_cast<std::size_t>(nLng) * nLat * nRad * nT;
  for (int first = 0; first < nComp; first += kMaxCubes) {
    const float* cubes[kMaxCubes];
    const int count = std::min(kMaxCubes, nComp - first);
    for (int c = 0; c < count; ++c) cubes[c] = Array + static_cast<std::size_t>(first + c) * block;
    Get4DValsAt(count, cubes, XCBE, T1, T2, RRS, dR, nLng, nLat, nRad, nT, T, XC, Lat, R, Out + first);
  }
}

// Every span length is checked against nComp and nPts before any point is read, so the threaded
// loop indexes within the checked lengths.
void Get4DVal(int nComp, XcbeView XCBE, double T1, double T2, float RRS, float dR, int nLng,
              int nLat, int nRad, int nT, std::span<const float> Array, int nPts,
              std::span<const double> T, std::span<const float> XC, std::span<const float> Lat,
              std::span<const float> R, std::span<float> Out) {
  CheckExtents("Get4DVal", "XCBE", XCBE, {2, nT});
  CheckLength("Get4DVal", "Array",  Array.size(),
              static_cast<std::size_t>(nLng) * nLat * nRad * nT * nComp);
  const auto np = static_cast<std::size_t>(nPts);
  CheckLength("Get4DVal", "Out", Out.size(), static_cast<std::size_t>(nComp) * np, true);
  CheckLength("Get4DVal", "T", T.size(), np, true);
  CheckLength("Get4DVal", "XC", XC.size(), np, true);
  CheckLength("Get4DVal", "Lat", Lat.size(), np, true);
  CheckLength("Get4DVal", "R", R.size(), np, true);
  // Every point is interpolated on its own: the points run on OpenMP threads.
#pragma omp parallel for schedule(static) if (nPts > kPointsWorthThreads)
  for (int i = 0; i < nPts; ++i) {
    // Out is laid out (nComp, nPts) with the component fastest, so point k owns Out[k*nComp ..
    // k*nComp + nComp - 1]. No two iterations write the same element, which is why the loop needs
    // no locking.
    const std::size_t k = static_cast<std::size_t>(i);
    Get4DValAt(nComp, XCBE, T1, T2, RRS, dR, nLng, nLat, nRad, nT, Array.data(), T[k], XC[k],
               Lat[k], R[k], Out.data() + k * nComp);
  }
}

// Does the same as Get4DValsAt without the radial axis: a bad T, XC or Lat makes every output bad,
// and otherwise one FLINTn call over (longitude, latitude, time) fills all nMaps outputs.
void Get3DTValsAt(int nMaps, const float* const* Maps, XcbeView XCBE, double T1, double T2, int nLng,
                  int nLat, int nT, float XC, float Lat, double T, float* Out) {
  if (IsBad(T) || IsBad(XC) || IsBad(Lat)) {
    std::fill(Out, Out + nMaps, BadR4());
    return;
  }
  const int n = NearestTimeIndex(T, T1, T2, nT);
  const int N[3] = {nLng, nLat, nT};
  const float P[3] = {LngIndex(XC, XCBE, n, nLng), LatIndex(Lat, nLat),
                      IndexAsFloat(TimeIndex(T, T1, T2, nT))};
  FLINTn(-3, N, nMaps, Maps, P, kNodeTol, Out);
}

float Get3DTValAt(XcbeView XCBE, double T1, double T2, int nLng, int nLat, int nT,
                  const float* Map, float XC, float Lat, double T) {
  // out starts bad, and Get3DTValsAt overwrites it in both of its branches.
  float out = BadR4();
  Get3DTValsAt(1, &Map, XCBE, T1, T2, nLng, nLat, nT, XC, Lat, T, &out);
  return out;
}

// Gives one value per point from a single map, after the same length checks as Get4DVal. The
// points are independent, so they run on OpenMP threads above kPointsWorthThreads points.
void Get3DTVal(XcbeView XCBE, double T1, double T2, int nLng, int nLat, int nT,
               std::span<const float> Map, int nPts, std::span<const float> XC,
               std::span<const float> Lat, std::span<const double> T, std::span<float> Out) {
  CheckExtents("Get3DTVal", "XCBE", XCBE, {2, nT});
  CheckLength("Get3DTVal", "Map", Map.size(), static_cast<std::size_t>(nLng) * nLat * nT);
  const auto np = static_cast<std::size_t>(nPts);
  CheckLength("Get3DTVal", "Out", Out.size(), np, true);
  CheckLength("Get3DTVal", "XC", XC.size(), np, true);
  CheckLength("Get3DTVal", "Lat", Lat.size(), np, true);
  CheckLength("Get3DTVal", "T", T.size(), np, true);
#pragma omp parallel for schedule(static) if (nPts > kPointsWorthThreads)
  for (int i = 0; i < nPts; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    Out[k] = Get3DTValAt(XCBE, T1, T2, nLng, nLat, nT, Map.data(), XC[k], Lat[k], T[k]);
  }
}

}  // namespace scintomo

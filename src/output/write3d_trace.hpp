// The trace of one volume point back to the source surface, shared by the
// series writers (internal to src/output).
#pragma once

#include <algorithm>

#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo::write3d_detail {

// Shift s, change factors fD, fV at the point, and the source values D0, V0
// (plus up to two more maps, e.g. crossing counts) at its source point.
struct Traced {
  float s[3];
  float fD, fV;
  float source[4];  // D0, V0, extra maps
};

inline bool AnyBad(const float* v, int n) {
  return std::any_of(v, v + n, [](float x) { return IsBad(x); });
}

// The point (t, x, theta, r) of a volume whose time bin has the range [B, E].
// maps: DMAP, VMAP and nExtra more maps of the same time grid. A bad shift
// makes every source value bad (the source point is unknown).
inline Traced TracePoint(const SeriesInput& in, double t, float x, float theta, float r, float B, float E,
                         int nMaps, const float* const* maps) {
  Traced p;
  const std::size_t block = static_cast<std::size_t>(in.nLng) * in.nLat * in.nRad * in.nTim;
  const float* cubes[5] = {in.XCSHIFT.data(), in.XCSHIFT.data() + block, in.XCSHIFT.data() + 2 * block,
                           in.DDFACT.data(), in.DVFACT.data()};
  float values[5];
  Get4DValsAt(5, cubes, in.XCBE, in.T1, in.T2, in.RRS, in.dR, in.nLng, in.nLat, in.nRad, in.nTim, t, x, theta, r,
              values);
  std::copy(values, values + 3, p.s);
  p.fD = values[3];
  p.fV = values[4];
  if (AnyBad(p.s, 3)) {
    std::fill(p.source, p.source + nMaps, BadR4());
    return p;
  }
  const float xs = std::clamp(x + p.s[0], B, E);
  const float ths = theta + p.s[1];
  const double ts = std::clamp(t + static_cast<double>(p.s[2]), in.T1, in.T2);
  Get3DTValsAt(nMaps, maps, in.XCBE, in.T1, in.T2, in.nLng, in.nLat, in.nTim, xs, ths, ts, p.source);
  return p;
}

// The T3D record's grid-wide quantities of a series on the map grid: the
// time grid as Carrington times (Earth's Carrington variable at the first map
// time T1, and the mean step between map times), reference distance RRS,
// step dR.
inline T3DGlobal GlobalOf(const SeriesInput& in) {
  T3DGlobal g;
  g.iIter = in.iIter;
  g.nIter = in.nIter;
  g.iOffset = in.iOffset;
  const float X1 = XMAP_SC_POS8(Earth8, in.iYr, in.T1, in.nCar, in.JDCar);
  const float X2 = XMAP_SC_POS8(Earth8, in.iYr, in.T2, in.nCar, in.JDCar);
  g.XCstart = X1;
  g.dXC = in.nTim > 1 ? (X2 - X1) / static_cast<float>(in.nTim - 1) : 0.0f;
  g.RR = in.RRS;
  g.dR = in.dR;
  g.nLng = in.nLng;
  g.nLat = in.nLat;
  g.nRad = in.nRad;
  g.nTim = in.nTim;
  const T3DRunQuantities& q = in.run;
  g.PV = q.PWV, g.PG = q.PWG, g.RPV = q.PWRV, g.RPG = q.PWRG, g.D1AU = q.DEN1AU;
  g.SmoothV = q.CONRV, g.SmoothD = q.CONRD, g.FillV = q.CONSTV, g.FillD = q.CONSTG;
  g.TimeV = q.CONVT, g.TimeD = q.CONDT, g.ClipLng = q.ClipLng, g.Scale = q.SCALE;
  return g;
}

// f * v, bad when either is bad.
inline float Scaled(float f, float v) { return IsBad(f) || IsBad(v) ? BadR4() : f * v; }

}  // namespace scintomo::write3d_detail

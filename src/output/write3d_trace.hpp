// The trace of the points of one volume back to the source surface, shared
// by the series writers (internal to src/output).
//
// A volume is a grid of points (longitude index n, latitude index l, level
// index k) at one time t. Its wind's shift and change factors come from the
// 4D cubes of the traceback (nLng, nLat, nRad, nTim) by multilinear
// interpolation; the values at the source come from the source maps (nLng,
// nLat, nTim) at the shifted point. Both interpolations give exactly the
// values of FLINT with bad values and tolerance 2.0e-5 (Get4DValsAt,
// Get3DTValsAt): the same cell, the same corner weights multiplied in the same
// order, the corners summed in the same order, the same bad-value rules.
//
// What depends only on the volume's grid is found once per volume: the time
// nodes of the cubes, and along each axis of the volume the cube nodes that
// carry weight and their weights. The values of the cubes at those time nodes
// (once per volume) and of the maps (once per series) are laid side by side,
// node by node, so that a corner's values are read and summed together (each
// sum on its own, in FLINT's order). A point then only sums its corners.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d.hpp"

namespace scintomo::write3d_detail {

// The nodes of one grid axis that carry weight at a fractional 1-based
// position, in the order FLINT visits the corners (lower node first). count
// 0: the position lies more than one cell beyond the axis (the value is bad).
// An axis of one node has the single weight 1 and does not count as live.
// The offsets count floats of the packed values (node index times stride).
struct AxisNodes {
  int count = 0;
  bool live = false;
  std::ptrdiff_t offset[2] = {0, 0};  // node index times the axis's stride
  float weight[2] = {0.0f, 0.0f};
};

// Shift s, change factors fD, fV at the point, and the source values D0, V0
// (plus up to two more maps, e.g. crossing counts) at its source point.
struct Traced {
  float s[3];
  float fD, fV;
  float source[4];  // D0, V0, extra maps
};

// The source maps of a series, every node's values side by side: DMAP, VMAP
// and up to two more maps of the same time grid (nMaps in all, the rest of
// the kMapLanes lanes zero). The same for every volume of the series, so
// laid out once per series.
class PackedMaps {
 public:
  static constexpr int kLanes = 4;
  PackedMaps(const SeriesInput& in, int nMaps, const float* const* maps);
  int count() const { return nMaps_; }
  const float* values() const { return values_.get(); }
  bool hasBad() const { return hasBad_; }  // whether bad values are to be looked for

 private:
  int nMaps_;
  std::unique_ptr<float[]> values_;
  bool hasBad_ = false;
};

// The points of one volume at time t, whose time bin has the Carrington range
// [B, E]: longitudes x, latitudes theta (degrees) and distances r (AU) of the
// grid's indices (0-based), their sources read from the maps of the series.
// Call outside parallel regions (the cubes are laid out by the threads).
class VolumeTrace {
 public:
  VolumeTrace(const SeriesInput& in, double t, float B, float E, std::span<const float> x,
              std::span<const float> theta, std::span<const float> r, const PackedMaps& maps);
  // The point (x[n], theta[l], r[k]). A bad shift makes every source value
  // bad (the source point is unknown).
  Traced At(int n, int l, int k) const;
  // The points n = first .. first + count - 1 of the row (theta[l], r[k])
  // into out[0 .. count - 1], each as At gives it.
  void Row(int l, int k, int first, int count, Traced* out) const;

  // Values of the cubes at a node side by side (the shift's three components,
  // DDFACT, DVFACT, then room), and of the maps.
  static constexpr int kCubeLanes = 8, kMapLanes = PackedMaps::kLanes;

 private:
  // The source values of the points first .. first + count - 1 of a row at
  // theta[l] (out[i].source) from their shifts (out[i].s).
  void Sources(int l, int first, int count, Traced* out) const;

  const SeriesInput& in_;
  double t_;
  float B_, E_;
  std::span<const float> x_, theta_;
  const PackedMaps& maps_;
  std::unique_ptr<float[]> cubes_;  // the time nodes of the cubes that carry weight at t
  bool cubesHaveBad_ = false;       // whether bad values are to be looked for
  AxisNodes time_;
  std::vector<AxisNodes> lng_, lat_, rad_;
};

// The T3D record's grid-wide quantities of a series on the map grid: the
// time grid as Carrington times (Earth's Carrington variable at the first map
// time T1, and the mean step between map times), reference distance RRS,
// step dR.
T3DGlobal GlobalOf(const SeriesInput& in);

// f * v, bad when either is bad.
inline float Scaled(float f, float v) { return IsBad(f) || IsBad(v) ? BadR4() : f * v; }

}  // namespace scintomo::write3d_detail

// Bilinear cells of a whole map row of points at once, for the kinematic
// model's reads of the (longitude, time) planes of a latitude row.
//
// A cell is laid out exactly as FLINT (2 dimensions, tolerance 2e-5) forms
// it: the lower node clamped to [1, n - 1], a fraction this close to a node
// taken as the node, corners in the order (i, j), (i + 1, j), (i, j + 1),
// (i + 1, j + 1), each weight the product of (1 - f) or f of the first axis
// times that of the second. Finding the cells of a row is one vectorised pass;
// a read then sums the corners of non-zero weight in that order, so its value
// is the same bits as FLINT's. All four corners of a cell lie on the plane, so
// they can be loaded whatever their weight; a corner of weight 0 never adds
// to the sum nor makes the value bad.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo::traceback_detail {

// Eight lanes of single-precision values, added and multiplied lane by lane
// exactly as single values are (one AVX2 operation, or two SSE ones).
using Lanes8 = float __attribute__((vector_size(32)));
using Mask8 = std::int32_t __attribute__((vector_size(32)));

// c ? a : b without a branch, so that loops choosing between a computed value
// and the bad value stay vectorised (both are computed for every lane).
inline float Pick(bool c, float a, float b) {
  const std::uint32_t m = 0u - static_cast<std::uint32_t>(c);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & m) | (std::bit_cast<std::uint32_t>(b) & ~m));
}

// The cells of the points of a row on a plane of nx by ny nodes.
struct RowCells {
  std::vector<std::int32_t> base;  // offset of corner (i, j): (i - 1) + (j - 1) nx
  std::vector<std::int32_t> on;    // 1 where the point lies on the plane (0 <= p <= n + 1)
  std::vector<float> w[4];         // corner weights; 0 for points off the plane
  std::ptrdiff_t nx = 0;

  void Resize(std::size_t count) {
    base.resize(count);
    on.resize(count);
    for (auto& c : w) c.resize(count);
  }
};

// A fraction within the kernels' tolerance of a node is the node.
inline float SnapFraction(float f) {
  return std::abs(f) < kNodeTol ? 0.0f : (std::abs(f - 1.0f) < kNodeTol ? 1.0f : f);
}

// The cells of count points (px[l], py[l]) on a plane of nx by ny nodes
// (both at least 2).
inline void LocateRow(const float* px, const float* py, int count, int nx, int ny, RowCells& c) {
  const float xHi = static_cast<float>(nx + 1), yHi = static_cast<float>(ny + 1);
  c.nx = nx;
  std::int32_t* base = c.base.data();
  std::int32_t* on = c.on.data();
  float* w0 = c.w[0].data();
  float* w1 = c.w[1].data();
  float* w2 = c.w[2].data();
  float* w3 = c.w[3].data();
#pragma omp simd
  for (int l = 0; l < count; ++l) {
    const float x0 = px[l], y0 = py[l];
    const bool inside = (x0 >= 0.0f) & (x0 <= xHi) & (y0 >= 0.0f) & (y0 <= yHi);  // false for NaN
    const float x = inside ? x0 : 1.0f;
    const float y = inside ? y0 : 1.0f;
    const int i = std::min(std::max(static_cast<int>(x), 1), nx - 1);
    const int j = std::min(std::max(static_cast<int>(y), 1), ny - 1);
    const float fx = SnapFraction(x - static_cast<float>(i));
    const float fy = SnapFraction(y - static_cast<float>(j));
    base[l] = inside ? (i - 1) + (j - 1) * nx : 0;
    on[l] = inside;
    w0[l] = inside ? (1.0f - fx) * (1.0f - fy) : 0.0f;
    w1[l] = inside ? fx * (1.0f - fy) : 0.0f;
    w2[l] = inside ? (1.0f - fx) * fy : 0.0f;
    w3[l] = inside ? fx * fy : 0.0f;
  }
}

// Value of plane F at the cell of point l; bad off the plane or when a corner
// of non-zero weight is bad.
inline float ReadCell(const RowCells& c, int l, const float* F) {
  const float* q = F + c.base[static_cast<std::size_t>(l)];
  const float v[4] = {q[0], q[1], q[c.nx], q[c.nx + 1]};
  float sum = 0.0f;
  bool bad = !c.on[static_cast<std::size_t>(l)];
  for (int k = 0; k < 4; ++k) {
    const float w = c.w[k][static_cast<std::size_t>(l)];
    bad = bad || (w != 0.0f && IsBad(v[k]));
    sum = w != 0.0f ? sum + w * v[k] : sum;
  }
  return bad ? BadR4() : sum;
}

// ReadCell for eight quantities side by side at every node of Q (eight
// floats a node): each lane summed over the same corners in the same order.
inline void ReadCellLanes(const RowCells& c, int l, const float* Q, float* out) {
  const std::size_t s = static_cast<std::size_t>(l);
  const float* q = Q + 8 * static_cast<std::ptrdiff_t>(c.base[s]);
  const std::ptrdiff_t corner[4] = {0, 8, 8 * c.nx, 8 * (c.nx + 1)};
  const float b = BadR4();
  const Lanes8 bad = {b, b, b, b, b, b, b, b};
  Lanes8 sum = {};
  Mask8 isBad = {};
  for (int k = 0; k < 4; ++k) {
    const float w = c.w[k][s];
    if (w == 0.0f) continue;
    Lanes8 v;
    std::memcpy(&v, q + corner[k], sizeof v);
    isBad |= v == bad;
    sum += w * v;
  }
  if (!c.on[s]) isBad = Mask8{-1, -1, -1, -1, -1, -1, -1, -1};
  const Lanes8 value = isBad ? bad : sum;
  std::memcpy(out, &value, sizeof value);
}

}  // namespace scintomo::traceback_detail

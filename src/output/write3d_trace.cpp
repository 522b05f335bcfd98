// The trace of volume points through the cubes of the traceback to the
// source maps, with the interpolation cells of the volume's axes found once.
#include "output/write3d_trace.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "tomography/grid.hpp"

namespace scintomo::write3d_detail {
namespace {

constexpr float kTol = 2.0e-5f;  // a fraction this close to a node is the node
constexpr std::uint32_t kBadBits = std::bit_cast<std::uint32_t>(BadR4());  // the one float equal to BadR4()

// A fractional index as single precision; values far outside any grid are
// limited first so that the conversion stays defined (NodesAt rejects them).
float IndexAsFloat(double p) { return static_cast<float>(std::clamp(p, -1.0e30, 1.0e30)); }

// The nodes of an axis of n nodes at position p (see AxisNodes).
[[gnu::always_inline]] inline AxisNodes NodesAt(int n, float p, std::ptrdiff_t stride) {
  AxisNodes a;
  if (n < 1) return a;
  if (n == 1) {
    a.count = 1;
    a.weight[0] = 1.0f;
    return a;
  }
  if (!(p >= 0.0f && p <= static_cast<float>(n + 1))) return a;  // also rejects NaN
  const int i = std::clamp(static_cast<int>(p), 1, n - 1);
  float f = p - static_cast<float>(i);
  if (std::abs(f) < kTol) {
    f = 0.0f;
  } else if (std::abs(f - 1.0f) < kTol) {
    f = 1.0f;
  }
  a.live = true;
  const float w[2] = {1.0f - f, f};
  for (int c = 0; c < 2; ++c) {
    if (w[c] == 0.0f) continue;  // a corner of weight 0 is never read
    a.offset[a.count] = static_cast<std::ptrdiff_t>(i - 1 + c) * stride;
    a.weight[a.count] = w[c];
    ++a.count;
  }
  return a;
}

// Node i of the arrays from[0 .. N - 1] side by side into to[Lanes * i ..],
// the lanes beyond N zero, for every node; returns whether any value is bad.
// The nodes are divided between the threads (an OR of the threads' flags is
// the same for any division).
template <int N, int Lanes>
bool Interleave(const float* const* from, std::size_t nodes, float* to) {
  const float* f[N > 0 ? N : 1] = {};
  std::copy(from, from + N, f);
  std::uint32_t bad = 0;
#pragma omp parallel for schedule(static) reduction(| : bad)
  for (std::size_t i = 0; i < nodes; ++i) {
    float* node = to + Lanes * i;
    for (int c = 0; c < N; ++c) {
      node[c] = f[c][i];
      bad |= std::bit_cast<std::uint32_t>(node[c]) == kBadBits;  // node[c] == BadR4()
    }
    for (int c = N; c < Lanes; ++c) node[c] = 0.0f;
  }
  return bad != 0;
}

// The two nodes around a fractional 1-based position p on an axis of n
// nodes, as NodesAt finds them but kept in their two places, lower node
// first: each with its weight and a mask that is zero where the weight is,
// so that the sums can leave that corner out without a branch. An axis of
// one node has it in the first place (weight 1) and does not count as live.
struct NodePair {
  bool valid = false, live = false;
  std::ptrdiff_t offset[2] = {0, 0};  // node index times the axis's stride
  float weight[2] = {0.0f, 0.0f};
  std::uint32_t keep[2] = {0, 0};
};

[[gnu::always_inline]] inline NodePair PairAt(int n, float p, std::ptrdiff_t stride) {
  NodePair a;
  if (n < 1) return a;
  a.valid = true;
  if (n == 1) {
    a.weight[0] = 1.0f;
    a.keep[0] = ~0u;
    return a;
  }
  if (!(p >= 0.0f && p <= static_cast<float>(n + 1))) {  // also rejects NaN
    a.valid = false;
    return a;
  }
  const int i = std::clamp(static_cast<int>(p), 1, n - 1);
  float f = p - static_cast<float>(i);
  f = std::abs(f) < kTol ? 0.0f : std::abs(f - 1.0f) < kTol ? 1.0f : f;
  a.live = true;
  a.weight[0] = 1.0f - f;
  a.weight[1] = f;
  a.offset[0] = static_cast<std::ptrdiff_t>(i - 1) * stride;
  a.offset[1] = static_cast<std::ptrdiff_t>(i) * stride;
  a.keep[0] = a.weight[0] != 0.0f ? ~0u : 0u;
  a.keep[1] = a.weight[1] != 0.0f ? ~0u : 0u;
  return a;
}

// The multilinear values of the maps (Lanes values a node) at the cell of
// the axes x, y, z (all valid, one of them live): FLINTn's sums of every
// lane, the corners of non-zero weight taken with x fastest as FLINT counts
// them, the weight of a corner (x weight * y weight) * z weight. A corner of
// weight 0 adds an exact zero in place of its product, so that neither its
// value nor a bad value there reaches the sums (the sums start at +0 and so
// are never -0, and adding +0 leaves them as they are).
template <int Lanes, bool CheckBad>
void PairSums(const NodePair& x, const NodePair& y, const NodePair& z, const float* packed, float* out) {
  float sum[Lanes] = {};
  std::uint32_t bad[Lanes] = {};
  for (int c = 0; c < 2; ++c) {
    for (int b = 0; b < 2; ++b) {
      for (int a = 0; a < 2; ++a) {
        const float w = (x.weight[a] * y.weight[b]) * z.weight[c];
        const std::uint32_t keep = x.keep[a] & y.keep[b] & z.keep[c];
        const float* v = packed + x.offset[a] + y.offset[b] + z.offset[c];
        for (int f = 0; f < Lanes; ++f) {
          if constexpr (CheckBad) bad[f] |= keep & (std::bit_cast<std::uint32_t>(v[f]) == kBadBits ? ~0u : 0u);
          sum[f] += std::bit_cast<float>(std::bit_cast<std::uint32_t>(w * v[f]) & keep);
        }
      }
    }
  }
  for (int f = 0; f < Lanes; ++f) out[f] = bad[f] ? BadR4() : sum[f];
}

// A corner of the cubes' latitude, level and time axes (fixed along a row of
// longitudes): its offset and its axis weights.
struct RowCorner {
  std::ptrdiff_t offset;
  float lat, rad, time;
};

// Adds corner values v of weight w to the sums of every lane.
template <int Lanes, bool CheckBad>
[[gnu::always_inline]] inline void AddCorner(float w, const float* v, float* sum, std::uint32_t* bad) {
  for (int f = 0; f < Lanes; ++f) {
    if constexpr (CheckBad) bad[f] |= std::bit_cast<std::uint32_t>(v[f]) == kBadBits;  // v[f] == BadR4()
    sum[f] += w * v[f];
  }
}

// The cubes' values at a point of a row whose longitude nodes are a:
// FLINTn's sums of every lane for nDim = -4, the corners of non-zero weight
// taken with longitude fastest (then the row's corners in their order), the
// weight of a corner the product of its axis weights from longitude on
// (an axis on a node contributes its weight 1 exactly). Lanes side by side,
// so that the sums of a node go together.
template <bool CheckBad>
void RowPointSums(const AxisNodes& a, const RowCorner* corners, int nCorners, const float* packed, float* out) {
  constexpr int L = VolumeTrace::kCubeLanes;
  float sum[L] = {};
  std::uint32_t bad[L] = {};
  for (int c = 0; c < nCorners; ++c) {
    const RowCorner& o = corners[c];
    const float* v = packed + o.offset;
    AddCorner<L, CheckBad>(((a.weight[0] * o.lat) * o.rad) * o.time, v + a.offset[0], sum, bad);
    if (a.count == 2) AddCorner<L, CheckBad>(((a.weight[1] * o.lat) * o.rad) * o.time, v + a.offset[1], sum, bad);
  }
  for (int f = 0; f < L; ++f) out[f] = bad[f] ? BadR4() : sum[f];
}

}  // namespace

PackedMaps::PackedMaps(const SeriesInput& in, int nMaps, const float* const* maps)
    : nMaps_(std::clamp(nMaps, 0, kLanes)) {
  const std::size_t nodes = static_cast<std::size_t>(in.nLng) * in.nLat * in.nTim;
  values_ = std::make_unique_for_overwrite<float[]>(nodes * kLanes);
  float* to = values_.get();
  switch (nMaps_) {
    case 0: hasBad_ = Interleave<0, kLanes>(maps, nodes, to); break;
    case 1: hasBad_ = Interleave<1, kLanes>(maps, nodes, to); break;
    case 2: hasBad_ = Interleave<2, kLanes>(maps, nodes, to); break;
    case 3: hasBad_ = Interleave<3, kLanes>(maps, nodes, to); break;
    default: hasBad_ = Interleave<4, kLanes>(maps, nodes, to); break;
  }
}

VolumeTrace::VolumeTrace(const SeriesInput& in, double t, float B, float E, std::span<const float> x,
                         std::span<const float> theta, std::span<const float> r, const PackedMaps& maps)
    : in_(in), t_(t), B_(B), E_(E), x_(x), theta_(theta), maps_(maps) {
  const std::size_t nodes = static_cast<std::size_t>(in.nLng) * in.nLat * in.nRad;
  // The time nodes of the cubes with weight at t, their values side by side.
  // A bad coordinate leaves its axis without nodes: the points on it are bad.
  if (!IsBad(t)) time_ = NodesAt(in.nTim, IndexAsFloat(TimeIndex(t, in.T1, in.T2, in.nTim)), 1);
  cubes_ = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(time_.count) * nodes * kCubeLanes);
  for (int s = 0; s < time_.count; ++s) {
    const std::size_t first = static_cast<std::size_t>(time_.offset[s]) * nodes;
    const float* cube[5] = {in.XCSHIFT.data() + first, in.XCSHIFT.data() + in.nTim * nodes + first,
                            in.XCSHIFT.data() + 2 * in.nTim * nodes + first, in.DDFACT.data() + first,
                            in.DVFACT.data() + first};
    float* to = cubes_.get() + static_cast<std::size_t>(s) * nodes * kCubeLanes;
    if (Interleave<5, kCubeLanes>(cube, nodes, to)) cubesHaveBad_ = true;
    time_.offset[s] = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(s) * nodes * kCubeLanes);
  }
  const std::ptrdiff_t lngStride = kCubeLanes, latStride = lngStride * in.nLng, radStride = latStride * in.nLat;
  const int n = NearestTimeIndex(t, in.T1, in.T2, in.nTim);  // the map whose range the longitudes follow
  for (const float xc : x)
    lng_.push_back(IsBad(xc) ? AxisNodes{} : NodesAt(in.nLng, LngIndex(xc, in.XCBE, n, in.nLng), lngStride));
  for (const float b : theta) lat_.push_back(IsBad(b) ? AxisNodes{} : NodesAt(in.nLat, LatIndex(b, in.nLat), latStride));
  for (const float d : r)
    rad_.push_back(IsBad(d) ? AxisNodes{} : NodesAt(in.nRad, LevelIndex(d, in.RRS, in.dR), radStride));
}

Traced VolumeTrace::At(int n, int l, int k) const {
  Traced p;
  Row(l, k, n, 1, &p);
  return p;
}

void VolumeTrace::Row(int l, int k, int first, int count, Traced* out) const {
  const AxisNodes& lat = lat_[static_cast<std::size_t>(l)];
  const AxisNodes& rad = rad_[static_cast<std::size_t>(k)];
  const bool dead = lat.count == 0 || rad.count == 0 || time_.count == 0;
  const bool rowLive = lat.live || rad.live || time_.live;
  // The row's corners in the order of the sums (latitude fastest, then level, then time).
  RowCorner corners[8];
  int nCorners = 0;
  for (int d = 0; d < time_.count; ++d)
    for (int c = 0; c < rad.count; ++c)
      for (int b = 0; b < lat.count; ++b)
        corners[nCorners++] = {lat.offset[b] + rad.offset[c] + time_.offset[d], lat.weight[b], rad.weight[c],
                               time_.weight[d]};
  for (int i = 0; i < count; ++i) {
    const int n = first + i;
    const AxisNodes& a = lng_[static_cast<std::size_t>(n)];
    float values[kCubeLanes];
    if (dead || a.count == 0) {
      std::fill(values, values + kCubeLanes, BadR4());
    } else if (!rowLive && !a.live) {  // a single node: its values as they are
      const float* v = cubes_.get() + corners[0].offset + a.offset[0];
      std::copy(v, v + kCubeLanes, values);
    } else if (cubesHaveBad_) {
      RowPointSums<true>(a, corners, nCorners, cubes_.get(), values);
    } else {
      RowPointSums<false>(a, corners, nCorners, cubes_.get(), values);
    }
    Traced& p = out[i];
    std::copy(values, values + 3, p.s);
    p.fD = values[3];
    p.fV = values[4];
  }
  Sources(l, first, count, out);
}

void VolumeTrace::Sources(int l, int first, int count, Traced* out) const {
  constexpr int kBlock = 64;
  const std::ptrdiff_t lngStride = kMapLanes, latStride = lngStride * in_.nLng, timeStride = latStride * in_.nLat;
  const float theta = theta_[static_cast<std::size_t>(l)];
  bool ok[kBlock];
  float lngAt[kBlock], latAt[kBlock], timeAt[kBlock];
  for (int start = 0; start < count; start += kBlock) {
    const int m = std::min(kBlock, count - start);
    Traced* p = out + start;
    // The source points' fractional indices on the maps' axes first, every
    // point on its own (no branch depends on the previous point's result).
    for (int i = 0; i < m; ++i) {
      const float* s = p[i].s;
      const float xs = std::clamp(x_[static_cast<std::size_t>(first + start + i)] + s[0], B_, E_);
      const float ths = theta + s[1];
      const double ts = std::clamp(t_ + static_cast<double>(s[2]), in_.T1, in_.T2);
      ok[i] = !(IsBad(s[0]) || IsBad(s[1]) || IsBad(s[2]) || IsBad(ts) || IsBad(xs) || IsBad(ths));
      const int n = NearestTimeIndex(ts, in_.T1, in_.T2, in_.nTim);  // the map whose range the longitudes follow
      lngAt[i] = LngIndex(xs, in_.XCBE, n, in_.nLng);
      latAt[i] = LatIndex(ths, in_.nLat);
      timeAt[i] = IndexAsFloat(TimeIndex(ts, in_.T1, in_.T2, in_.nTim));
    }
    for (int i = 0; i < m; ++i) {
      float source[kMapLanes];
      const NodePair lng = PairAt(in_.nLng, lngAt[i], lngStride);
      const NodePair lat = PairAt(in_.nLat, latAt[i], latStride);
      const NodePair time = PairAt(in_.nTim, timeAt[i], timeStride);
      if (!ok[i] || !lng.valid || !lat.valid || !time.valid) {  // a bad shift: the source point is unknown
        std::fill(source, source + kMapLanes, BadR4());
      } else if (!lng.live && !lat.live && !time.live) {  // a single node: its values as they are
        std::copy(maps_.values(), maps_.values() + kMapLanes, source);
      } else if (maps_.hasBad()) {
        PairSums<kMapLanes, true>(lng, lat, time, maps_.values(), source);
      } else {
        PairSums<kMapLanes, false>(lng, lat, time, maps_.values(), source);
      }
      std::copy(source, source + maps_.count(), p[i].source);
    }
  }
}

T3DGlobal GlobalOf(const SeriesInput& in) {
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

}  // namespace scintomo::write3d_detail

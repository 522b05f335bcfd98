// The trace of volume points through the cubes of the traceback to the
// source maps, with the interpolation cells of the volume's axes found once.
#include "output/write3d_trace.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "numerics/interpolate.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "tomography/grid.hpp"
#include "tomography/row_cells.hpp"

namespace scintomo::write3d_detail {
namespace {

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
  if (std::abs(f) < kNodeTol) {
    f = 0.0f;
  } else if (std::abs(f - 1.0f) < kNodeTol) {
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

// Source points handled together: their cells are found for the whole block
// first, each quantity in an array of its own, so that those loops run over
// the points without branches and in vector instructions.
constexpr int kBlock = 64;

// The cells of a block of fractional 1-based positions on one axis of the
// maps, as NodesAt finds them but with both nodes kept in their places: the
// lower node (its index times the axis's stride) and the weights of the
// lower and upper node, each with a mask that is zero where the weight is, so
// that the sums leave that corner out without a branch; valid ~0 where the
// position lies no more than a cell beyond the axis's ends. An axis of one
// node has it as the lower node of every position (weight 1); step is the
// offset from lower to upper node (0 on such an axis: the upper node is never
// read).
struct AxisCells {
  std::int32_t step = 0;
  bool live = false;  // more than one node
  std::int32_t offset[kBlock];
  float weight[2][kBlock];
  std::uint32_t keep[2][kBlock], valid[kBlock];
};

// The cells of positions p[0 .. m - 1] on an axis of n nodes.
[[gnu::always_inline]] inline void LocateCells(int n, const float* p, int m, std::int32_t stride, AxisCells& a) {
  a.live = n > 1;
  a.step = a.live ? stride : 0;
  if (!a.live) {
    for (int i = 0; i < m; ++i) {
      a.offset[i] = 0;
      a.weight[0][i] = 1.0f, a.weight[1][i] = 0.0f;
      a.keep[0][i] = ~0u, a.keep[1][i] = 0u;
      a.valid[i] = n == 1 ? ~0u : 0u;
    }
    return;
  }
  const float top = static_cast<float>(n + 1);
#pragma omp simd
  for (int i = 0; i < m; ++i) {
    const bool on = (p[i] >= 0.0f) & (p[i] <= top);  // false for NaN
    const float q = on ? p[i] : 1.0f;                // only positions on the axis are converted
    const int c = std::min(std::max(static_cast<int>(q), 1), n - 1);
    const float f = traceback_detail::SnapFraction(q - static_cast<float>(c));
    a.offset[i] = (c - 1) * stride;
    a.weight[0][i] = 1.0f - f;
    a.weight[1][i] = f;
    a.keep[0][i] = a.weight[0][i] != 0.0f ? ~0u : 0u;
    a.keep[1][i] = f != 0.0f ? ~0u : 0u;
    a.valid[i] = on ? ~0u : 0u;
  }
}

// The multilinear values of the maps (Lanes values a node) at the cells of
// point i on the axes x, y, z (all valid, one of them live): FLINTn's sums of
// every lane, the corners of non-zero weight taken with x fastest as FLINT
// counts them, the weight of a corner (x weight * y weight) * z weight. A
// corner of weight 0 adds an exact zero in place of its product, so that
// neither its value nor a bad value there reaches the sums (the sums start at
// +0 and so are never -0, and adding +0 leaves them as they are).
template <int Lanes, bool CheckBad>
void CellSums(const AxisCells& x, const AxisCells& y, const AxisCells& z, int i, const float* packed, float* out) {
  float sum[Lanes] = {};
  std::uint32_t bad[Lanes] = {};
  const float* cell = packed + x.offset[i] + y.offset[i] + z.offset[i];
  for (int c = 0; c < 2; ++c) {
    for (int b = 0; b < 2; ++b) {
      for (int a = 0; a < 2; ++a) {
        const float w = (x.weight[a][i] * y.weight[b][i]) * z.weight[c][i];
        const std::uint32_t keep = x.keep[a][i] & y.keep[b][i] & z.keep[c][i];
        const float* v = cell + a * x.step + b * y.step + c * z.step;
        for (int f = 0; f < Lanes; ++f) {
          if constexpr (CheckBad) bad[f] |= keep & (std::bit_cast<std::uint32_t>(v[f]) == kBadBits ? ~0u : 0u);
          sum[f] += std::bit_cast<float>(std::bit_cast<std::uint32_t>(w * v[f]) & keep);
        }
      }
    }
  }
  for (int f = 0; f < Lanes; ++f) out[f] = bad[f] ? BadR4() : sum[f];
}

// The nearest node of a fractional index p on an axis of n nodes, as
// NearestIndex gives it but without a branch: positions below the first node
// (and NaN) go to 1, beyond the last to n, and p + 0.5 is positive in
// between, where its truncation is its floor.
inline int NearestNode(double p, int n) {
  const double c = p >= 1.0 ? std::min(p, static_cast<double>(n)) : 1.0;
  return static_cast<int>(c + 0.5);
}

// The source points are found for any x86-64 processor and for one with
// AVX2 (eight single-precision lanes instead of four, blends and gathers),
// the processor's own chosen when the program starts. AVX2 alone allows no
// fused multiply-add, so both give the same bits.
#if defined(__x86_64__) && !defined(__clang__)
#define SCINTOMO_SOURCE_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define SCINTOMO_SOURCE_CLONES
#endif

// What the source points of a row of a volume depend on: the longitudes x of
// the row's points at latitude theta and time t, the time bin's Carrington
// range [B, E], the maps' grid (the Carrington range of map n in
// xcbe[(n - 1) column ..], begin first) and time range [T1, T2].
struct SourceFrame {
  const float* x;
  float theta, B, E;
  double t, T1, T2;
  int nLng, nLat, nTim;
  const float* xcbe;
  int column;
};

// A block of source points: the shifts of its points in, their cells on the
// maps' axes out (ok ~0 where the shift and the source point are known).
struct SourceBlock {
  float shift[3][kBlock];
  std::uint32_t ok[kBlock];
  AxisCells lng, lat, time;
};

// The cells of the source points of the points 0 .. m - 1 of the block: each
// point's source longitude (limited to [B, E]), latitude and time (limited
// to [T1, T2]) as fractional indices of the maps' axes, the longitude in the
// range of the map nearest in time, read in a loop of its own (a gather);
// then their cells as the maps' strides place them.
SCINTOMO_SOURCE_CLONES void LocateSources(const SourceFrame& f, int m, SourceBlock& b) {
  float xs[kBlock], begin[kBlock], end[kBlock], lngAt[kBlock], latAt[kBlock], timeAt[kBlock];
  int map[kBlock];
  const float *shift0 = b.shift[0], *shift1 = b.shift[1], *shift2 = b.shift[2];
  std::uint32_t* ok = b.ok;
#pragma omp simd
  for (int i = 0; i < m; ++i) {
    const float s0 = shift0[i], s1 = shift1[i], s2 = shift2[i];
    xs[i] = std::clamp(f.x[i] + s0, f.B, f.E);
    const float ths = f.theta + s1;
    const double ts = std::clamp(f.t + static_cast<double>(s2), f.T1, f.T2);
    const bool bad = IsBad(s0) | IsBad(s1) | IsBad(s2) | IsBad(ts) | IsBad(xs[i]) | IsBad(ths);
    ok[i] = bad ? 0u : ~0u;
    const double tIndex = TimeIndex(ts, f.T1, f.T2, f.nTim);
    map[i] = NearestNode(tIndex, f.nTim);
    latAt[i] = LatIndex(ths, f.nLat);
    timeAt[i] = IndexAsFloat(tIndex);
  }
  for (int i = 0; i < m; ++i) {
    const float* range = f.xcbe + (map[i] - 1) * f.column;
    begin[i] = range[0];
    end[i] = range[1];
  }
#pragma omp simd
  for (int i = 0; i < m; ++i) lngAt[i] = LngIndex(xs[i], begin[i], end[i], f.nLng);
  const std::int32_t lngStride = PackedMaps::kLanes, latStride = lngStride * f.nLng, timeStride = latStride * f.nLat;
  LocateCells(f.nLng, lngAt, m, lngStride, b.lng);
  LocateCells(f.nLat, latAt, m, latStride, b.lat);
  LocateCells(f.nTim, timeAt, m, timeStride, b.time);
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
  if (in_.nTim < 1) {  // no maps: every source value is unknown
    for (int i = 0; i < count; ++i) std::fill(out[i].source, out[i].source + maps_.count(), BadR4());
    return;
  }
  const SourceFrame frame{x_.data() + first, theta_[static_cast<std::size_t>(l)], B_, E_, t_, in_.T1, in_.T2,
                          in_.nLng, in_.nLat, in_.nTim, &in_.XCBE(1, 1), in_.XCBE.extent(0)};
  const bool singleNode = in_.nLng == 1 && in_.nLat == 1 && in_.nTim == 1;
  SourceBlock block;
  for (int start = 0; start < count; start += kBlock) {
    const int m = std::min(kBlock, count - start);
    Traced* p = out + start;
    for (int i = 0; i < m; ++i)
      for (int c = 0; c < 3; ++c) block.shift[c][i] = p[i].s[c];
    SourceFrame f = frame;
    f.x += start;
    LocateSources(f, m, block);
    for (int i = 0; i < m; ++i) {
      float source[kMapLanes];
      if ((block.ok[i] & block.lng.valid[i] & block.lat.valid[i] & block.time.valid[i]) == 0) {
        std::fill(source, source + kMapLanes, BadR4());  // a bad shift: the source point is unknown
      } else if (singleNode) {  // a single node: its values as they are
        std::copy(maps_.values(), maps_.values() + kMapLanes, source);
      } else if (maps_.hasBad()) {
        CellSums<kMapLanes, true>(block.lng, block.lat, block.time, i, maps_.values(), source);
      } else {
        CellSums<kMapLanes, false>(block.lng, block.lat, block.time, i, maps_.values(), source);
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

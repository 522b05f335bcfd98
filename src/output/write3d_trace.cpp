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

// The multilinear values at the cell whose axes are given (offsets in
// floats of the packed nodes, Lanes values a node): FLINTn's sums of every
// lane for nDim = -D, with the corners of non-zero weight taken with the first
// axis fastest as FLINT counts them, the weight of a corner the product of its
// axis weights from the first axis on. Without bad values among the packed
// values (CheckBad false) none is looked for.
template <int D, int Lanes, bool CheckBad>
void PackedSums(const AxisNodes* const (&axes)[D], const float* packed, float* out) {
  bool live = false;
  for (const AxisNodes* a : axes) {
    if (a->count == 0) {
      std::fill(out, out + Lanes, BadR4());
      return;
    }
    live = live || a->live;
  }
  if (!live) {  // a single node: its values as they are
    std::copy(packed, packed + Lanes, out);
    return;
  }
  constexpr int kCorners = 1 << D;
  float weight[kCorners];
  std::ptrdiff_t offset[kCorners];
  weight[0] = axes[0]->weight[0];
  offset[0] = axes[0]->offset[0];
  int n = 1;
  if (axes[0]->count == 2) {
    weight[1] = axes[0]->weight[1];
    offset[1] = axes[0]->offset[1];
    n = 2;
  }
  for (int d = 1; d < D; ++d) {
    const AxisNodes& a = *axes[d];
    if (a.count == 2) {
      for (int c = 0; c < n; ++c) {
        weight[n + c] = weight[c] * a.weight[1];
        offset[n + c] = offset[c] + a.offset[1];
      }
    }
    for (int c = 0; c < n; ++c) {
      weight[c] *= a.weight[0];
      offset[c] += a.offset[0];
    }
    n *= a.count;
  }
  // Every lane summed on its own, in the corners' order (lanes side by side
  // so that the sums of a node go together).
  float sum[Lanes] = {};
  std::uint32_t bad[Lanes] = {};
  for (int c = 0; c < n; ++c) {
    const float* v = packed + offset[c];
    for (int f = 0; f < Lanes; ++f) {
      if constexpr (CheckBad) bad[f] |= std::bit_cast<std::uint32_t>(v[f]) == kBadBits;  // v[f] == BadR4()
      sum[f] += weight[c] * v[f];
    }
  }
  for (int f = 0; f < Lanes; ++f) out[f] = bad[f] ? BadR4() : sum[f];
}

// Whether any of the n values is bad.
bool AnyBad(const float* v, std::size_t n) {
  return std::any_of(v, v + n, [](float x) { return IsBad(x); });
}

}  // namespace

VolumeTrace::VolumeTrace(const SeriesInput& in, double t, float B, float E, std::span<const float> x,
                         std::span<const float> theta, std::span<const float> r, int nMaps, const float* const* maps)
    : in_(in), t_(t), B_(B), E_(E), x_(x), theta_(theta), nMaps_(std::min(nMaps, kMapLanes)) {
  const std::size_t nodes = static_cast<std::size_t>(in.nLng) * in.nLat * in.nRad;
  // The time nodes of the cubes with weight at t, their values side by side.
  // A bad coordinate leaves its axis without nodes: the points on it are bad.
  if (!IsBad(t)) time_ = NodesAt(in.nTim, IndexAsFloat(TimeIndex(t, in.T1, in.T2, in.nTim)), 1);
  cubes_ = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(time_.count) * nodes * kCubeLanes);
  for (int s = 0; s < time_.count; ++s) {
    const std::size_t first = static_cast<std::size_t>(time_.offset[s]) * nodes;
    const float* cube[5] = {in.XCSHIFT.data(), in.XCSHIFT.data() + in.nTim * nodes,
                            in.XCSHIFT.data() + 2 * in.nTim * nodes, in.DDFACT.data(), in.DVFACT.data()};
    float* to = cubes_.get() + static_cast<std::size_t>(s) * nodes * kCubeLanes;
    for (std::size_t i = 0; i < nodes; ++i, to += kCubeLanes) {
      for (int f = 0; f < 5; ++f) to[f] = cube[f][first + i];
      for (int f = 5; f < kCubeLanes; ++f) to[f] = 0.0f;
    }
    time_.offset[s] = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(s) * nodes * kCubeLanes);
  }
  cubesHaveBad_ = AnyBad(cubes_.get(), static_cast<std::size_t>(time_.count) * nodes * kCubeLanes);
  const std::ptrdiff_t lngStride = kCubeLanes, latStride = lngStride * in.nLng, radStride = latStride * in.nLat;
  const int n = NearestTimeIndex(t, in.T1, in.T2, in.nTim);  // the map whose range the longitudes follow
  for (const float xc : x)
    lng_.push_back(IsBad(xc) ? AxisNodes{} : NodesAt(in.nLng, LngIndex(xc, in.XCBE, n, in.nLng), lngStride));
  for (const float b : theta) lat_.push_back(IsBad(b) ? AxisNodes{} : NodesAt(in.nLat, LatIndex(b, in.nLat), latStride));
  for (const float d : r)
    rad_.push_back(IsBad(d) ? AxisNodes{} : NodesAt(in.nRad, LevelIndex(d, in.RRS, in.dR), radStride));
  // The maps' values side by side.
  const std::size_t mapNodes = static_cast<std::size_t>(in.nLng) * in.nLat * in.nTim;
  maps_ = std::make_unique_for_overwrite<float[]>(mapNodes * kMapLanes);
  float* to = maps_.get();
  for (std::size_t i = 0; i < mapNodes; ++i, to += kMapLanes) {
    for (int f = 0; f < kMapLanes; ++f) to[f] = f < nMaps_ ? maps[f][i] : 0.0f;
  }
  mapsHaveBad_ = AnyBad(maps_.get(), mapNodes * kMapLanes);
}

Traced VolumeTrace::At(int n, int l, int k) const {
  Traced p;
  const std::size_t ln = static_cast<std::size_t>(n), ll = static_cast<std::size_t>(l);
  const AxisNodes* const cube[4] = {&lng_[ln], &lat_[ll], &rad_[static_cast<std::size_t>(k)], &time_};
  float values[kCubeLanes];
  if (cubesHaveBad_) {
    PackedSums<4, kCubeLanes, true>(cube, cubes_.get(), values);
  } else {
    PackedSums<4, kCubeLanes, false>(cube, cubes_.get(), values);
  }
  std::copy(values, values + 3, p.s);
  p.fD = values[3];
  p.fV = values[4];
  if (IsBad(p.s[0]) || IsBad(p.s[1]) || IsBad(p.s[2])) {
    std::fill(p.source, p.source + nMaps_, BadR4());
    return p;
  }
  const float xs = std::clamp(x_[ln] + p.s[0], B_, E_);
  const float ths = theta_[ll] + p.s[1];
  const double ts = std::clamp(t_ + static_cast<double>(p.s[2]), in_.T1, in_.T2);
  if (IsBad(ts) || IsBad(xs) || IsBad(ths)) {
    std::fill(p.source, p.source + nMaps_, BadR4());
    return p;
  }
  const int m = NearestTimeIndex(ts, in_.T1, in_.T2, in_.nTim);
  const std::ptrdiff_t lngStride = kMapLanes, latStride = lngStride * in_.nLng, timeStride = latStride * in_.nLat;
  const AxisNodes lng = NodesAt(in_.nLng, LngIndex(xs, in_.XCBE, m, in_.nLng), lngStride);
  const AxisNodes lat = NodesAt(in_.nLat, LatIndex(ths, in_.nLat), latStride);
  const AxisNodes time = NodesAt(in_.nTim, IndexAsFloat(TimeIndex(ts, in_.T1, in_.T2, in_.nTim)), timeStride);
  const AxisNodes* const map[3] = {&lng, &lat, &time};
  float source[kMapLanes];
  if (mapsHaveBad_) {
    PackedSums<3, kMapLanes, true>(map, maps_.get(), source);
  } else {
    PackedSums<3, kMapLanes, false>(map, maps_.get(), source);
  }
  std::copy(source, source + nMaps_, p.source);
  return p;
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

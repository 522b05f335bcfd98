#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "output/write3d.hpp"
#include "output/write3d_trace.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {
namespace {

using write3d_detail::PackedMaps;
using write3d_detail::Traced;
using write3d_detail::VolumeTrace;

// Cubes and maps of pseudo-random values with some bad ones, on a grid of
// the given sizes; the shifts large enough to carry source points beyond the
// maps' edges.
struct TraceCase {
  int nLng, nLat, nRad, nTim;
  float badShare;  // of the values of the cubes and maps
  std::uint32_t state = 12345u;
  Grid<float, 2> XCBE;
  Grid<float, 5> XCSHIFT;
  Grid<float, 4> DVFACT, DDFACT;
  Grid<float, 3> VMAP, DMAP, extra;
  SeriesInput in;

  float Uniform(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
  // Uniform values in [lo, hi], some of them bad and a few of those NaN (a
  // corner of weight 0 must not be read, whatever it holds).
  template <class G>
  void Fill(G& g, float lo, float hi) {
    for (float& v : g.flat()) {
      const float u = Uniform(0.0f, 1.0f);
      v = u < 0.2f * badShare ? std::numeric_limits<float>::quiet_NaN() : u < badShare ? BadR4() : Uniform(lo, hi);
    }
  }

  TraceCase(int L, int B, int R, int T, float bad)
      : nLng(L), nLat(B), nRad(R), nTim(T), badShare(bad), XCBE({2, T}), XCSHIFT({L, B, R, T, 3}), DVFACT({L, B, R, T}),
        DDFACT({L, B, R, T}), VMAP({L, B, T}), DMAP({L, B, T}), extra({L, B, T}) {
    for (int n = 1; n <= T; ++n) {
      XCBE(1, n) = 2000.0f + 0.1f * static_cast<float>(n);
      XCBE(2, n) = XCBE(1, n) + 1.0f;
    }
    Fill(DVFACT, 0.5f, 1.5f);
    Fill(DDFACT, 0.5f, 1.5f);
    Fill(VMAP, 300.0f, 800.0f);
    Fill(DMAP, 1.0f, 20.0f);
    Fill(extra, 0.0f, 5.0f);
    for (int c = 1; c <= 3; ++c) {
      const float s = c == 1 ? 0.3f : c == 2 ? 40.0f : 6.0f;  // rotations, degrees, days
      for (int n = 1; n <= T; ++n)
        for (int k = 1; k <= R; ++k)
          for (int j = 1; j <= B; ++j)
            for (int l = 1; l <= L; ++l)
              XCSHIFT(l, j, k, n, c) = Uniform(0.0f, 1.0f) < badShare ? BadR4() : Uniform(-s, s);
    }
    in.XCBE = XCBE.view();
    in.T1 = 100.0, in.T2 = 100.0 + 4.0 * (T - 1);
    in.RRS = 0.1f, in.dR = 0.1f;
    in.nLng = L, in.nLat = B, in.nRad = R, in.nTim = T;
    in.VMAP = VMAP.view(), in.DMAP = DMAP.view(), in.XCSHIFT = XCSHIFT.view(), in.DVFACT = DVFACT.view(),
    in.DDFACT = DDFACT.view();
  }

  // The point traced by the interpolation of one point at a time.
  Traced Reference(double t, float x, float theta, float r, float B, float E, int nMaps, const float* const* maps) const {
    Traced p;
    const std::size_t block = static_cast<std::size_t>(nLng) * nLat * nRad * nTim;
    const float* cubes[5] = {XCSHIFT.data(), XCSHIFT.data() + block, XCSHIFT.data() + 2 * block, DDFACT.data(),
                             DVFACT.data()};
    float v[5];
    Get4DValsAt(5, cubes, in.XCBE, in.T1, in.T2, in.RRS, in.dR, nLng, nLat, nRad, nTim, t, x, theta, r, v);
    std::copy(v, v + 3, p.s);
    p.fD = v[3];
    p.fV = v[4];
    if (IsBad(p.s[0]) || IsBad(p.s[1]) || IsBad(p.s[2])) {
      std::fill(p.source, p.source + nMaps, BadR4());
      return p;
    }
    const float xs = std::clamp(x + p.s[0], B, E);
    const double ts = std::clamp(t + static_cast<double>(p.s[2]), in.T1, in.T2);
    Get3DTValsAt(nMaps, maps, in.XCBE, in.T1, in.T2, nLng, nLat, nTim, xs, theta + p.s[1], ts, p.source);
    return p;
  }
};

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Every point of the grid x, theta, r traced at time t bit for bit as the
// point-by-point interpolation gives it: a point alone, in a whole row and
// in part of a row.
void ExpectSameBitsAsEachPointAlone(const TraceCase& c, double t, const std::vector<float>& x,
                                    const std::vector<float>& theta, const std::vector<float>& r, int nMaps,
                                    const float* const* maps, const std::string& what) {
  const float B = c.XCBE(1, 1), E = c.XCBE(2, 1);
  const PackedMaps packed(c.in, nMaps, maps);
  const VolumeTrace trace(c.in, t, B, E, x, theta, r, packed);
  std::vector<Traced> row(x.size()), part(x.size());
  for (std::size_t k = 0; k < r.size(); ++k)
    for (std::size_t l = 0; l < theta.size(); ++l) {
      // The whole row at once, and its points from the third on.
      trace.Row(static_cast<int>(l), static_cast<int>(k), 0, static_cast<int>(x.size()), row.data());
      trace.Row(static_cast<int>(l), static_cast<int>(k), 2, static_cast<int>(x.size()) - 2, part.data());
      for (std::size_t n = 0; n < x.size(); ++n) {
        const Traced want = c.Reference(t, x[n], theta[l], r[k], B, E, nMaps, maps);
        for (const Traced& got : {trace.At(static_cast<int>(n), static_cast<int>(l), static_cast<int>(k)), row[n],
                                  n >= 2 ? part[n - 2] : row[n]}) {
          const float g[] = {got.s[0],      got.s[1],      got.s[2],      got.fD,       got.fV,
                             got.source[0], got.source[1], got.source[2], got.source[3]};
          const float w[] = {want.s[0],      want.s[1],      want.s[2],      want.fD,       want.fV,
                             want.source[0], want.source[1], want.source[2], want.source[3]};
          for (int v = 0; v < 5 + nMaps; ++v)
            ASSERT_EQ(Bits(g[v]), Bits(w[v])) << what << ", t " << t << ", point " << n << " " << l << " " << k
                                              << ", value " << v << ": " << g[v] << " vs " << w[v];
        }
      }
    }
}

// Every value of every point bit for bit as the point-by-point interpolation
// gives it, a point alone, in a whole row and in part of a row (rows longer
// than the blocks the sources are found in too): points on nodes, between
// them, up to a cell and more beyond the grid's ends, bad coordinates, bad
// corner values or none; axes of one node, grids of one node.
TEST(VolumeTrace, SameBitsAsInterpolatingEachPointAlone) {
  struct Shape {
    int L, B, R, T;
    float bad;
  };
  const Shape shapes[] = {{9, 7, 5, 4, 0.025f}, {9, 7, 5, 4, 0.0f},  {9, 7, 1, 1, 0.025f},
                          {2, 2, 2, 2, 0.025f}, {1, 1, 1, 1, 0.025f}, {40, 3, 3, 3, 0.025f}};
  for (const Shape& shape : shapes) {
    TraceCase c(shape.L, shape.B, shape.R, shape.T, shape.bad);
    const float B = c.XCBE(1, 1), E = c.XCBE(2, 1);
    const float cell = (E - B) / static_cast<float>(c.nLng - 1);
    std::vector<float> x, theta, r;
    for (int i = -6; i <= 4 * (c.nLng - 1) + 6; ++i) x.push_back(E - 0.25f * static_cast<float>(i) * cell);
    x.push_back(BadR4());
    const float latCell = 180.0f / static_cast<float>(c.nLat - 1);
    for (int i = -6; i <= 4 * (c.nLat - 1) + 6; ++i) theta.push_back(-90.0f + 0.25f * static_cast<float>(i) * latCell);
    theta.push_back(BadR4());
    for (int i = -6; i <= 4 * (c.nRad - 1) + 6; ++i) r.push_back(0.1f + 0.025f * static_cast<float>(i));
    r.push_back(BadR4());
    const float* maps[4] = {c.DMAP.data(), c.VMAP.data(), c.extra.data(), c.VMAP.data()};
    const double step = c.nTim > 1 ? 4.0 : 1.0;
    const std::string what = "grid " + std::to_string(shape.L) + "x" + std::to_string(shape.B) + "x" +
                             std::to_string(shape.R) + "x" + std::to_string(shape.T) + " (bad " +
                             std::to_string(shape.bad) + ")";
    for (const double t : {c.in.T1, c.in.T1 + 0.3 * step, c.in.T1 + step * 0.99999, c.in.T2 + 0.5 * step,
                           c.in.T2 + 1.5 * step, c.in.T1 - 0.7 * step, BadR8()})
      for (const int nMaps : {2, 4}) ExpectSameBitsAsEachPointAlone(c, t, x, theta, r, nMaps, maps, what);
  }
}

// The cubes and maps are laid out by all threads, each its own share of the
// nodes: bad values only in the last nodes (the top level of the cubes, the
// last map time) are still looked for, with one thread or several.
TEST(VolumeTrace, BadValuesInTheLastThreadsShareAreFoundWithAnyThreadCount) {
  TraceCase c(9, 7, 5, 4, 0.0f);
  for (int n = 1; n <= c.nTim; ++n)
    for (int j = 1; j <= c.nLat; ++j)
      for (int l = 1; l <= c.nLng; ++l) {
        c.DVFACT(l, j, c.nRad, n) = BadR4();
        c.VMAP(l, j, c.nTim) = BadR4();
      }
  const float B = c.XCBE(1, 1), E = c.XCBE(2, 1);
  std::vector<float> x, theta, r;
  for (int i = 0; i < 17; ++i) x.push_back(E - 0.0625f * static_cast<float>(i) * (E - B));
  for (int i = 0; i < 13; ++i) theta.push_back(-90.0f + 15.0f * static_cast<float>(i));
  for (int i = 0; i < 9; ++i) r.push_back(0.1f + 0.05f * static_cast<float>(i));
  const float* maps[2] = {c.DMAP.data(), c.VMAP.data()};
  const int saved = omp_get_max_threads();
  for (const int threads : {1, 2, 3}) {
    omp_set_num_threads(threads);
    for (const double t : {c.in.T1 + 2.5, c.in.T2 - 1.5})
      ExpectSameBitsAsEachPointAlone(c, t, x, theta, r, 2, maps, std::to_string(threads) + " threads");
  }
  omp_set_num_threads(saved);
}

}  // namespace
}  // namespace scintomo

// The kinematic model's row reads of a (longitude, time) plane give, bit for
// bit, what FLINT's bilinear interpolation gives point by point: the same
// cell, the same corner weights and sums, and the same bad values.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "tomography/row_cells.hpp"

namespace scintomo::traceback_detail {
namespace {

constexpr float kTol = 2.0e-5f;

float FlintAt(const std::vector<float>& F, int nx, int ny, float x, float y) {
  const int N[2] = {nx, ny};
  const float P[2] = {x, y};
  return FLINT(-2, N, F.data(), P, kTol);
}

// A plane of nx by ny values with some bad nodes, and points all over it:
// inside cells, on and within the tolerance of nodes, on the edges, just off
// the plane, far off it and NaN.
struct Fixture {
  int nx = 13, ny = 7;
  std::vector<float> plane;
  std::vector<float> px, py;

  explicit Fixture(unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < nx * ny; ++i) plane.push_back(u(gen) < 0.1f ? BadR4() : 300.0f + 500.0f * u(gen));
    const float specials[] = {0.0f, 1.0f, 1.0f + 1.0e-5f, 2.0f - 1.0e-5f, 3.0f, 6.99999f, 7.0f, 8.0f,
                              -1.0e-7f, 8.00001f, 14.0f, 14.1f, -3.0e9f, std::bit_cast<float>(0x7FC00000u)};
    for (const float a : specials)
      for (const float b : specials) {
        px.push_back(a);
        py.push_back(b);
      }
    for (int i = 0; i < 3000; ++i) {
      px.push_back(-0.5f + (static_cast<float>(nx) + 2.0f) * u(gen));
      py.push_back(-0.5f + (static_cast<float>(ny) + 2.0f) * u(gen));
    }
  }
};

TEST(RowCells, ReadsGiveTheBitsOfFlintAtEveryPoint) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    const Fixture f(seed);
    RowCells cells;
    const int count = static_cast<int>(f.px.size());
    cells.Resize(f.px.size());
    LocateRow(f.px.data(), f.py.data(), count, f.nx, f.ny, cells);
    // Eight quantities a node: the plane itself, its negative with other bad
    // nodes, and six copies scaled differently.
    std::vector<float> lanes(8 * f.plane.size());
    std::vector<std::vector<float>> quantity(8, f.plane);
    for (std::size_t i = 0; i < f.plane.size(); ++i) {
      for (int q = 0; q < 8; ++q) {
        float v = f.plane[i];
        if (q == 1) v = (i % 5 == 0) ? BadR4() : (IsBad(v) ? 17.0f : -v);
        if (q >= 2 && !IsBad(v)) v *= 0.1f * static_cast<float>(q);
        quantity[static_cast<std::size_t>(q)][i] = v;
        lanes[8 * i + static_cast<std::size_t>(q)] = v;
      }
    }
    for (int l = 0; l < count; ++l) {
      const float x = f.px[static_cast<std::size_t>(l)], y = f.py[static_cast<std::size_t>(l)];
      const float want = FlintAt(f.plane, f.nx, f.ny, x, y);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(ReadCell(cells, l, f.plane.data())), std::bit_cast<std::uint32_t>(want))
          << "point (" << x << ", " << y << "), seed " << seed;
      float got[8];
      ReadCellLanes(cells, l, lanes.data(), got);
      for (int q = 0; q < 8; ++q) {
        const float wantQ = FlintAt(quantity[static_cast<std::size_t>(q)], f.nx, f.ny, x, y);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got[q]), std::bit_cast<std::uint32_t>(wantQ))
            << "quantity " << q << " at (" << x << ", " << y << "), seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace scintomo::traceback_detail

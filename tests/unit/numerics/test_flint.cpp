#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr float kTol = 2.0e-5f;

// 1D table F(i) = 10 i with a bad value in the middle.
struct Flint1D : testing::Test {
  std::array<float, 5> f{10.0f, 20.0f, BadR4(), 40.0f, 50.0f};
  int n = 5;
  float At(int ndim, float p, float tol = kTol) { return FLINT(ndim, &n, f.data(), &p, tol); }
};

TEST_F(Flint1D, LinearInsideAndOneCellOfExtrapolation) {
  struct Case { float p; float expect; };
  const Case cases[] = {
      {1.0f, 10.0f}, {1.5f, 15.0f}, {4.25f, 42.5f}, {5.0f, 50.0f},
      {5.5f, 55.0f},  // beyond the last node: straight line through nodes 4 and 5
      {6.0f, 60.0f},  // the farthest point still allowed
      {0.5f, 5.0f},   // below the first node, from nodes 1 and 2
      {0.0f, 0.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(At(-1, c.p), c.expect, 1e-4f) << "P = " << c.p;
  EXPECT_EQ(At(-1, 6.5f), BadR4());
  EXPECT_EQ(At(-1, -0.01f), BadR4());
  EXPECT_EQ(At(-1, 6.001f), BadR4());
  EXPECT_EQ(At(-1, std::numeric_limits<float>::quiet_NaN()), BadR4());
}

TEST_F(Flint1D, NodeBesideBadValueAndBadHandling) {
  // Exactly on a node, or within the tolerance of it, the bad neighbour has weight 0.
  EXPECT_EQ(At(-1, 2.0f), 20.0f);
  EXPECT_EQ(At(-1, 4.0f), 40.0f);
  EXPECT_EQ(At(-1, 2.0f + 1.5e-5f), 20.0f);
  EXPECT_EQ(At(-1, 4.0f - 1.5e-5f), 40.0f);
  // Between a good and a bad node the result is bad with bad-value handling...
  EXPECT_EQ(At(-1, 2.5f), BadR4());
  EXPECT_EQ(At(-1, 3.0f), BadR4());
  // ...and arithmetic on the sentinel without it.
  EXPECT_NE(At(1, 2.5f), BadR4());
  // Outside the tolerance the neighbour counts.
  EXPECT_EQ(At(-1, 2.0f + 1.0e-4f), BadR4());
  // Without tolerance the node still has exact weights when P is exact.
  EXPECT_EQ(At(-1, 4.0f, 0.0f), 40.0f);
}

TEST_F(Flint1D, LineReadsGiveTheBitsOfFlintWithBadValues) {
  // The same values every third place, as a row read in place.
  std::array<float, 15> strided{};
  for (std::size_t i = 0; i < f.size(); ++i) strided[3 * i] = f[i];
  const float positions[] = {0.0f, 0.5f, 1.0f, 1.0f + 1.5e-5f, 1.5f, 2.0f - 1.9e-5f, 2.0f, 2.5f, 3.0f,
                             4.0f - 1.5e-5f, 4.25f, 5.0f, 5.5f, 6.0f, 6.001f, -0.01f,
                             std::numeric_limits<float>::quiet_NaN()};
  for (const float p : positions) {
    const float expected = At(-1, p);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FLINT1(n, strided.data(), 3, p, kTol)),
              std::bit_cast<std::uint32_t>(expected)) << "P = " << p;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(FLINT1At(FLINT1Cell(n, p, kTol), f.data(), 1)),
              std::bit_cast<std::uint32_t>(expected)) << "P = " << p;
  }
  // A line of one value is that value wherever it is read; no line has none.
  const float one = -0.0f;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(FLINT1(1, &one, 1, 7.0f, kTol)), std::bit_cast<std::uint32_t>(one));
  EXPECT_EQ(FLINT1(0, f.data(), 1, 1.0f, kTol), BadR4());
}

TEST(Flint, SnappingMakesNodeValuesExact) {
  // Near a node the unsnapped blend would differ from the node value.
  const std::array<float, 2> f{1.0f, 1.0e6f};
  const int n = 2;
  const float p = 1.0f + 1.0e-5f;
  EXPECT_EQ(FLINT(1, &n, f.data(), &p, kTol), 1.0f);
  EXPECT_GT(FLINT(1, &n, f.data(), &p, 0.0f), 1.0f);
  const float q = 2.0f - 1.0e-5f;
  EXPECT_EQ(FLINT(1, &n, f.data(), &q, kTol), 1.0e6f);
}

// FLINT with bad values by its rule written out: every corner of the cell in
// order, its weight the product of its per-dimension weights from the first
// dimension on, corners of weight 0 left unread.
float ByTheCornerRule(const std::vector<int>& N, const std::vector<float>& F, const std::vector<float>& P) {
  std::vector<std::ptrdiff_t> stride;
  std::vector<float> w0, w1;
  std::ptrdiff_t base = 0, step = 1;
  for (std::size_t d = 0; d < N.size(); ++d) {
    const int n = N[d];
    if (n > 1) {
      if (!(P[d] >= 0.0f && P[d] <= static_cast<float>(n + 1))) return BadR4();
      const int i = std::min(std::max(static_cast<int>(P[d]), 1), n - 1);
      float f = P[d] - static_cast<float>(i);
      if (std::abs(f) < kTol) f = 0.0f;
      else if (std::abs(f - 1.0f) < kTol) f = 1.0f;
      stride.push_back(step);
      w0.push_back(1.0f - f);
      w1.push_back(f);
      base += static_cast<std::ptrdiff_t>(i - 1) * step;
    }
    step *= n;
  }
  float sum = 0.0f;
  for (unsigned c = 0; c < (1u << stride.size()); ++c) {
    float w = 1.0f;
    std::ptrdiff_t at = base;
    for (std::size_t d = 0; d < stride.size(); ++d) {
      const bool upper = (c >> d) & 1u;
      w *= upper ? w1[d] : w0[d];
      at += upper ? stride[d] : 0;
    }
    if (w == 0.0f) continue;
    if (IsBad(F[static_cast<std::size_t>(at)])) return BadR4();
    sum += w * F[static_cast<std::size_t>(at)];
  }
  return sum;
}

TEST(Flint, CornerSumsHaveTheBitsOfTheCornerRuleInEveryDimensionCount) {
  const std::vector<std::vector<int>> grids = {
      {7}, {7, 5}, {7, 5, 4}, {7, 5, 4, 6}, {5, 1, 4, 3, 4}, {3, 1, 4, 1, 5, 2}, {1, 6, 1}};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (const auto& N : grids) {
    SCOPED_TRACE(testing::Message() << N.size() << " dimensions");
    std::size_t size = 1;
    for (int n : N) size *= static_cast<std::size_t>(n);
    std::vector<float> F(size);
    for (float& v : F) v = u(rng) < 0.05f ? BadR4() : 300.0f + 500.0f * u(rng);
    for (int k = 0; k < 2000; ++k) {
      std::vector<float> P;
      for (int n : N) {
        const float r = u(rng);  // inside, on a node or within the tolerance of one, just outside
        P.push_back(r < 0.2f   ? static_cast<float>(1 + static_cast<int>(u(rng) * static_cast<float>(n)))
                    : r < 0.3f ? static_cast<float>(1 + static_cast<int>(u(rng) * static_cast<float>(n))) + 1.5e-5f
                    : r < 0.35f ? static_cast<float>(n) + 1.001f
                                : u(rng) * static_cast<float>(n + 1));
      }
      const int nDim = -static_cast<int>(N.size());
      const float got = FLINT(nDim, N.data(), F.data(), P.data(), kTol);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(ByTheCornerRule(N, F, P)))
          << "point " << k;
    }
  }
}

TEST(Flint, MultilinearOnAPlaneIsExact) {
  // F = 1 + 2 i + 3 j + 5 k on a 4 x 3 x 5 grid, read at scattered points
  // including the extrapolation cells; multilinear interpolation of a linear
  // function is exact.
  Grid<float, 3> g({4, 3, 5});
  for (int k = 1; k <= 5; ++k)
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 4; ++i) g(i, j, k) = static_cast<float>(1 + 2 * i + 3 * j + 5 * k);
  const std::array<int, 3> n{4, 3, 5};
  const std::array<std::array<float, 3>, 5> pts{{
      {1.0f, 1.0f, 1.0f}, {2.3f, 1.7f, 4.1f}, {4.9f, 0.2f, 5.5f}, {0.5f, 3.0f, 1.25f}, {3.0f, 2.0f, 3.0f}}};
  for (const auto& p : pts) {
    const float expect = 1 + 2 * p[0] + 3 * p[1] + 5 * p[2];
    EXPECT_NEAR(FLINT(-3, n.data(), g.data(), p.data(), kTol), expect, 1e-4f);
    EXPECT_NEAR(FLINT(-3, n, g.flat(), p, kTol), expect, 1e-4f);
  }
  // A bilinear term is reproduced as well (cell interior).
  Grid<float, 2> h({3, 3});
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) h(i, j) = static_cast<float>(i * j);
  const std::array<int, 2> n2{3, 3};
  const std::array<float, 2> p2{1.5f, 2.5f};
  EXPECT_NEAR(FLINT(2, n2.data(), h.data(), p2.data(), kTol), 3.75f, 1e-6f);
}

TEST(Flint, UnitDimensionsAreSetAside) {
  // Sizes (1, 3, 1): the positions of the unit dimensions are not used.
  const std::array<float, 3> f{1.0f, 2.0f, 4.0f};
  const std::array<int, 3> n{1, 3, 1};
  const std::array<float, 3> p{-50.0f, 2.5f, 1.0e9f};
  EXPECT_FLOAT_EQ(FLINT(-3, n.data(), f.data(), p.data(), kTol), 3.0f);
  // Only unit dimensions: the single value, whatever the position.
  const std::array<int, 2> one{1, 1};
  EXPECT_EQ(FLINT(-2, one.data(), f.data(), p.data(), kTol), 1.0f);
  // More than ten unit dimensions is refused.
  std::array<int, 11> many;
  many.fill(1);
  std::array<float, 11> pm{};
  EXPECT_EQ(FLINT(11, many.data(), f.data(), pm.data(), kTol), BadR4());
  // A size below 1 is refused.
  const std::array<int, 1> zero{0};
  EXPECT_EQ(FLINT(1, zero.data(), f.data(), p.data(), kTol), BadR4());
}

TEST(Flint, CheckedOverloadRefusesShortStorage) {
  const std::vector<float> f(5, 1.0f);
  const std::array<int, 2> n{3, 2};
  const std::array<float, 2> p{1.0f, 1.0f};
  EXPECT_EQ(FLINT(2, n, f, p, kTol), BadR4());
  EXPECT_EQ(FLINT(3, n, f, std::span<const float>(p), kTol), BadR4());
}

TEST(Flint8, CarringtonTableReading) {
  // A table of start dates 27.2753 days apart; a fractional rotation reads
  // its date in double precision without losing the day fraction.
  std::vector<double> jd(40);
  for (int i = 0; i < 40; ++i) jd[static_cast<std::size_t>(i)] = 2446066.5 + 27.2753 * i;
  const int n = 40;
  const double p = 17.25;
  EXPECT_NEAR(FLINT8(1, &n, jd.data(), &p, 2.0e-5), 2446066.5 + 27.2753 * 16.25, 1e-8);
  const double beyond = 41.0, past = 41.5;
  EXPECT_NEAR(FLINT8(1, &n, jd.data(), &beyond, 2.0e-5), 2446066.5 + 27.2753 * 40, 1e-8);
  EXPECT_EQ(FLINT8(1, &n, jd.data(), &past, 2.0e-5), BadR8());
  jd[20] = BadR8();
  const double next = 20.5, node = 20.0;
  EXPECT_EQ(FLINT8(-1, &n, jd.data(), &next, 2.0e-5), BadR8());
  EXPECT_EQ(FLINT8(-1, &n, jd.data(), &node, 2.0e-5), jd[19]);
  EXPECT_EQ(FLINT8(-1, std::span<const int>(&n, 1), jd, std::span<const double>(&node, 1), 2.0e-5),
            jd[19]);
}

TEST(NrZBrent, FindsRoots) {
  // Kepler's equation E - M - e sin E = 0 in degrees, as the orbit code solves it.
  const float M = 123.0f, e = 0.2f;
  auto kepler = [&](float E) { return E - M - e * 57.29577951f * std::sin(E * 0.01745329252f); };
  const float E = nrZBrent(kepler, 0.0f, 360.0f, 1e-5f);
  EXPECT_NEAR(kepler(E), 0.0f, 1e-3f);
  EXPECT_NEAR(nrZBrent([](float x) { return x * x - 2.0f; }, 0.0f, 2.0f, 1e-6f), std::sqrt(2.0f), 1e-6f);
  // A root at an end of the interval.
  EXPECT_EQ(nrZBrent([](float x) { return x - 3.0f; }, 3.0f, 5.0f, 1e-6f), 3.0f);
  // A discontinuous sign change is still bracketed down to tol.
  EXPECT_NEAR(nrZBrent([](float x) { return x < 0.7f ? -1.0f : 1.0f; }, 0.0f, 1.0f, 1e-5f), 0.7f, 2e-5f);
}

TEST(NrZBrent, UnbracketedRootStopsTheRun) {
  testing::internal::CaptureStdout();
  int status = -1;
  try {
    nrZBrent([](float x) { return x * x + 1.0f; }, -1.0f, 1.0f, 1e-5f);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%nrZBrent-E-Stop, root is not bracketed\n");
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace scintomo

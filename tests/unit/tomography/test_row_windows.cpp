#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "tomography/row_windows.hpp"

namespace scintomo {
namespace {

// Rows of every length around the block of points summed together, windows
// from one point to far wider than the blocks: every point's sums must have
// the bits of adding its window's products one by one in weight order.
TEST(RowWindows, SumsHaveTheBitsOfAddingEachWindowInWeightOrder) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (const int n : {1, 3, 15, 16, 17, 33, 109}) {
    for (const int L : {0, 1, 7, 40}) {
      SCOPED_TRACE(testing::Message() << "n = " << n << ", L = " << L);
      std::vector<float> w(static_cast<std::size_t>(2 * L + 1));
      for (float& x : w) x = u(rng);
      std::vector<double> v(static_cast<std::size_t>(n + 2 * L)), ok(v.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        ok[i] = u(rng) < 0.3f ? 0.0 : 1.0;
        v[i] = ok[i] == 0.0 ? 0.0 : static_cast<double>(300.0f + 500.0f * u(rng));
      }
      std::vector<double> sumV(static_cast<std::size_t>(n), -1.0), sumW(sumV);
      SumRowWindows(w.data(), L, v.data(), ok.data(), n, sumV.data(), sumW.data());
      for (int l0 = 0; l0 < n; ++l0) {
        double sv = 0.0, sw = 0.0;
        for (int i = 0; i <= 2 * L; ++i) {
          sv += static_cast<double>(w[static_cast<std::size_t>(i)]) * v[static_cast<std::size_t>(l0 + i)];
          sw += static_cast<double>(w[static_cast<std::size_t>(i)]) * ok[static_cast<std::size_t>(l0 + i)];
        }
        ASSERT_EQ(std::bit_cast<std::uint64_t>(sumV[static_cast<std::size_t>(l0)]), std::bit_cast<std::uint64_t>(sv))
            << "point " << l0;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(sumW[static_cast<std::size_t>(l0)]), std::bit_cast<std::uint64_t>(sw))
            << "point " << l0;
      }
    }
  }
}

}  // namespace
}  // namespace scintomo

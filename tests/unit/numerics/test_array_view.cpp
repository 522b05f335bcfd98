/*
 * Checks that Grid stores its first index fastest from per-axis lower bounds, which default to 1,
 * and that IsBad tells the bad-value sentinel apart from NaN.
 */
#include <gtest/gtest.h>

#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"

#include <limits>

namespace scintomo {
namespace {

TEST(ArrayView, FirstIndexFastestWithLowerBounds) {
  Grid<int, 3> g({2, 3, 4});
  for (std::size_t i = 0; i < g.size(); ++i) g.data()[i] = static_cast<int>(i);
  EXPECT_EQ(g(1, 1, 1), 0);
  EXPECT_EQ(g(2, 1, 1), 1);
  EXPECT_EQ(g(1, 2, 1), 2);
  // Offset (2-1) + 2*(3-1) + 6*(4-1) = 23, the last element.
  EXPECT_EQ(g(2, 3, 4), 23);
  Grid<unsigned char, 4> flags({5, 6, 3, 3}, {1, 1, -1, -1});
  flags(5, 6, 1, 1) = 7;
  // Axes of size 3 starting at -1 end at 1, so this is the last element.
  EXPECT_EQ(flags.data()[flags.size() - 1], 7);
  // The view keeps the lower bounds: offsets (0,0,1,1) give 30 + 90 = 120.
  EXPECT_EQ(flags.view().at(1, 1, 0, 0) - flags.data(), 5 * 6 * 4);
}

TEST(BadValues, BitPatterns) {
  EXPECT_FLOAT_EQ(BadR4(), -1.7014117e38f);
  EXPECT_DOUBLE_EQ(BadR8(), -8.988465674311579e307);
  EXPECT_EQ(BadI4(), -2147483647);
  EXPECT_TRUE(IsBad(BadR4()));
  EXPECT_FALSE(IsBad(std::numeric_limits<float>::quiet_NaN()));
}

}  // namespace
}  // namespace scintomo

#include <gtest/gtest.h>

#include <omp.h>

#include <vector>

#include "numerics/owned_rows.hpp"

namespace scintomo {
namespace {

// Every row is taken exactly once, whichever threads turn up to take them:
// as many as the blocks, more threads than rows, a team smaller than the
// blocks (the rows of a missing thread are taken by the others), an empty range.
TEST(OwnedRows, EveryRowIsTakenOnceByAnyTeam) {
  struct Case {
    int first, last, blocks, team;
  };
  const Case cases[] = {{1, 19, 2, 2}, {1, 19, 3, 3}, {1, 2, 4, 4}, {1, 19, 4, 2}, {-3, 40, 2, 1}, {5, 4, 2, 2}};
  for (const Case& c : cases) {
    for (int repeat = 0; repeat < 20; ++repeat) {
      OwnedRows rows(c.first, c.last, c.blocks);
      const int n = c.last >= c.first ? c.last - c.first + 1 : 0;
      std::vector<int> taken(static_cast<std::size_t>(n), 0);
      int outside = 0;
#pragma omp parallel num_threads(c.team)
      {
        const int t = omp_get_thread_num();
        for (int row = 0; rows.Next(t, row);) {
          if (row < c.first || row > c.last) {
#pragma omp atomic
            ++outside;
            continue;
          }
#pragma omp atomic
          ++taken[static_cast<std::size_t>(row - c.first)];
        }
      }
      ASSERT_EQ(outside, 0);
      for (int i = 0; i < n; ++i) ASSERT_EQ(taken[static_cast<std::size_t>(i)], 1) << "row " << c.first + i;
    }
  }
}

// A thread works through its own block from the front, then helps with the
// others' blocks from their backs, so that the rows a thread owns are the same
// for every loop over the same range.
TEST(OwnedRows, AThreadTakesItsOwnBlockFirstThenTheOthersFromTheirEnds) {
  OwnedRows rows(1, 9, 3);  // blocks 1-3, 4-6, 7-9
  std::vector<int> order;
  for (int row = 0; rows.Next(1, row);) order.push_back(row);
  EXPECT_EQ(order, (std::vector<int>{4, 5, 6, 9, 8, 7, 3, 2, 1}));
}

}  // namespace
}  // namespace scintomo

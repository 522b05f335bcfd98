// Table search (nrHunt, ArrR4Interpolate) and sorting (Sort2R4, IndexR4).
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {

void nrHunt(int N, const float* XX, float x, int& jlo) {
  if (N < 1) {
    jlo = 0;
    return;
  }
  const bool ascending = XX[N - 1] >= XX[0];
  // "x lies at or beyond table entry j (1-based)" in the table's own direction.
  auto at_or_past = [&](int j) { return ascending ? x >= XX[j - 1] : x <= XX[j - 1]; };
  int lo, hi;  // bracket: x at or past XX(lo) (or lo = 0), not past XX(hi) (or hi = N + 1)
  if (jlo < 1 || jlo > N) {
    lo = 0;
    hi = N + 1;
  } else if (at_or_past(jlo)) {
    // Hunt upwards in doubling steps.
    lo = jlo;
    int step = 1;
    hi = lo + step;
    while (hi <= N && at_or_past(hi)) {
      lo = hi;
      step *= 2;
      hi = lo + step;
    }
    if (hi > N) hi = N + 1;
  } else {
    // Hunt downwards.
    hi = jlo;
    int step = 1;
    lo = hi - step;
    while (lo >= 1 && !at_or_past(lo)) {
      hi = lo;
      step *= 2;
      lo = hi - step;
    }
    if (lo < 1) lo = 0;
  }
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (at_or_past(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  jlo = lo;
  if (N > 1 && x == XX[N - 1]) jlo = N - 1;
}

void Sort2R4(int N1, int N2, float* RA, float* RB) {
  if (N2 < N1) Say("Sort2R4", "E", "Stop", "Sort2R4: error in array dimensions");
  const std::size_t n = static_cast<std::size_t>(N2 - N1 + 1);
  // Heapsort: build a max-heap in place, then move the largest to the end.
  auto sift_down = [&](std::size_t root, std::size_t end) {
    while (2 * root + 1 < end) {
      std::size_t child = 2 * root + 1;
      if (child + 1 < end && RA[child] < RA[child + 1]) ++child;
      if (!(RA[root] < RA[child])) return;
      std::swap(RA[root], RA[child]);
      std::swap(RB[root], RB[child]);
      root = child;
    }
  };
  for (std::size_t start = n / 2; start-- > 0;) sift_down(start, n);
  for (std::size_t end = n; end-- > 1;) {
    std::swap(RA[0], RA[end]);
    std::swap(RB[0], RB[end]);
    sift_down(0, end);
  }
}

void IndexR4(int N, const float* A, int* INDX) {
  if (N < 1) return;
  std::iota(INDX, INDX + N, 1);
  std::stable_sort(INDX, INDX + N, [A](int i, int j) { return A[i - 1] < A[j - 1]; });
}

float ArrR4Interpolate(int N, const float* X, float x) {
  if (N < 1 || !(x >= X[0] && x <= X[N - 1])) return BadR4();
  if (x == X[0]) return 1.0f;
  // First i (0-based) with X[i] >= x; then X[i - 1] < x <= X[i].
  const auto i = static_cast<int>(std::lower_bound(X, X + N, x) - X);
  return static_cast<float>(i + 1) - (X[i] - x) / (X[i] - X[i - 1]);
}

}  // namespace scintomo

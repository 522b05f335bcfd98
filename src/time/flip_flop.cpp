// Mirroring of a two-dimensional array along one or both of its axes.
#include "time/flip_flop.hpp"

#include <algorithm>
#include <cstddef>

namespace scintomo {
namespace {

template <class T>
void Mirror(int iMode, int N, int M, T* A) {
  if (N <= 0 || M <= 0) return;
  const std::size_t n = static_cast<std::size_t>(N);
  const std::size_t m = static_cast<std::size_t>(M);
  switch (iMode) {
    case 1:
      for (std::size_t j = 0; j < m; ++j) std::reverse(A + j * n, A + (j + 1) * n);
      break;
    case 2:
      for (std::size_t j = 0; j < m / 2; ++j) std::swap_ranges(A + j * n, A + (j + 1) * n, A + (m - 1 - j) * n);
      break;
    case 3:
      // With the first index fastest, turning by 180 deg reverses the storage.
      std::reverse(A, A + n * m);
      break;
    default:
      break;
  }
}

}  // namespace

void FlipFlop(int iMode, int N, int M, float* A) { Mirror(iMode, N, M, A); }
void FlipFlop(int iMode, int N, int M, std::int32_t* A) { Mirror(iMode, N, M, A); }

}  // namespace scintomo

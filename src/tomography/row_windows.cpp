// Window sums along a row of the spherical smoother.
#include "tomography/row_windows.hpp"

#include <cstring>

namespace scintomo {
namespace {

using Doubles4 = double __attribute__((vector_size(32)));
constexpr int kBlock = 16;  // points whose sums stay in registers while the window runs

// The sums of the kBlock points from v[0], ok[0] on (inlined into each
// build of the caller, so that it runs with the caller's vector width).
[[gnu::always_inline]] inline void SumBlock(const float* w, int L, const double* v, const double* ok, double* sumV,
                                            double* sumW) {
  Doubles4 sv[kBlock / 4] = {}, sw[kBlock / 4] = {};
  for (int i = 0; i <= 2 * L; ++i) {
    const double wi = w[i];
    for (int q = 0; q < kBlock / 4; ++q) {
      Doubles4 a, b;
      std::memcpy(&a, v + i + 4 * q, sizeof a);
      std::memcpy(&b, ok + i + 4 * q, sizeof b);
      sv[q] += wi * a;
      sw[q] += wi * b;
    }
  }
  std::memcpy(sumV, sv, sizeof sv);
  std::memcpy(sumW, sw, sizeof sw);
}

}  // namespace

#if defined(__x86_64__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]  // four double lanes where the processor has them; same bits
#endif
void SumRowWindows(const float* w, int L, const double* v, const double* ok, int n, double* sumV,
                   double* sumW) {
  if (n >= kBlock) {
    int l0 = 0;
    for (; l0 + kBlock <= n; l0 += kBlock) SumBlock(w, L, v + l0, ok + l0, sumV + l0, sumW + l0);
    // The last points in a block of their own that overlaps the one before
    // (a point's sums do not depend on the block it is summed in).
    if (l0 < n) SumBlock(w, L, v + n - kBlock, ok + n - kBlock, sumV + n - kBlock, sumW + n - kBlock);
    return;
  }
  for (int l0 = 0; l0 < n; ++l0) {
    double sv = 0.0, sw = 0.0;
    for (int i = 0; i <= 2 * L; ++i) {
      sv += w[i] * v[l0 + i];
      sw += w[i] * ok[l0 + i];
    }
    sumV[l0] = sv;
    sumW[l0] = sw;
  }
}

}  // namespace scintomo

// FLINT and FLINT8: multilinear interpolation of grids at fractional positions.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr int kMaxUnitDims = 10;  // dimensions of size 1 that may be set aside
constexpr int kMaxLiveDims = 20;  // 2^20 corners: far beyond any grid of the program

// Sum over the 2^n corners of the cell around P of the product of the
// per-dimension weights (1 - f, f) times F at the corner.
template <class T>
T Flint(int nDim, const int* N, const T* F, const T* P, T Tol, T bad) {
  const bool skip_bad = nDim < 0;
  const int ndim = nDim < 0 ? -nDim : nDim;

  std::ptrdiff_t stride[kMaxLiveDims];  // element stride of each live dimension
  T w0[kMaxLiveDims];                   // weight of the lower corner, 1 - f
  T w1[kMaxLiveDims];                   // weight of the upper corner, f
  std::ptrdiff_t base = 0;              // offset of the lower corner of the cell
  int live = 0;
  int unit = 0;
  std::ptrdiff_t step = 1;
  for (int d = 0; d < ndim; ++d) {
    const int n = N[d];
    if (n < 1) return bad;
    if (n == 1) {
      if (++unit > kMaxUnitDims) return bad;
      continue;
    }
    const T p = P[d];
    if (!(p >= T(0) && p <= T(n + 1))) return bad;  // also rejects NaN
    if (live == kMaxLiveDims) return bad;
    int i = static_cast<int>(p);
    if (i < 1) i = 1;
    if (i > n - 1) i = n - 1;
    T f = p - static_cast<T>(i);
    if (std::abs(f) < Tol) {
      f = T(0);
    } else if (std::abs(f - T(1)) < Tol) {
      f = T(1);
    }
    stride[live] = step;
    w0[live] = T(1) - f;
    w1[live] = f;
    base += static_cast<std::ptrdiff_t>(i - 1) * step;
    ++live;
    step *= n;
  }
  if (live == 0) return F[0];

  T sum = T(0);
  const std::uint32_t corners = std::uint32_t{1} << live;
  for (std::uint32_t c = 0; c < corners; ++c) {
    T w = T(1);
    std::ptrdiff_t off = base;
    for (int d = 0; d < live; ++d) {
      if (c & (std::uint32_t{1} << d)) {
        w *= w1[d];
        off += stride[d];
      } else {
        w *= w0[d];
      }
    }
    if (w == T(0)) continue;
    const T v = F[off];
    if (skip_bad && IsBad(v)) return bad;
    sum += w * v;
  }
  return sum;
}

// Number of elements a grid of sizes N spans; -1 for a size below 1.
std::ptrdiff_t Span(std::span<const int> N) {
  std::ptrdiff_t total = 1;
  for (int n : N) {
    if (n < 1) return -1;
    total *= n;
  }
  return total;
}

template <class T>
T FlintChecked(int nDim, std::span<const int> N, std::span<const T> F, std::span<const T> P, T Tol,
               T bad) {
  const std::size_t ndim = static_cast<std::size_t>(nDim < 0 ? -nDim : nDim);
  if (N.size() < ndim || P.size() < ndim) return bad;
  const std::ptrdiff_t need = Span(N.first(ndim));
  if (need < 1 || static_cast<std::size_t>(need) > F.size()) return bad;
  return Flint(nDim, N.data(), F.data(), P.data(), Tol, bad);
}

}  // namespace

float FLINT(int nDim, const int* N, const float* F, const float* P, float Tol) {
  return Flint<float>(nDim, N, F, P, Tol, BadR4());
}

float FLINT(int nDim, std::span<const int> N, std::span<const float> F, std::span<const float> P,
            float Tol) {
  return FlintChecked<float>(nDim, N, F, P, Tol, BadR4());
}

double FLINT8(int nDim, const int* N, const double* F, const double* P, double Tol) {
  return Flint<double>(nDim, N, F, P, Tol, BadR8());
}

double FLINT8(int nDim, std::span<const int> N, std::span<const double> F,
              std::span<const double> P, double Tol) {
  return FlintChecked<double>(nDim, N, F, P, Tol, BadR8());
}

}  // namespace scintomo

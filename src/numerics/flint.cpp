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
// Cells of 4 to 6 dimensions have their corners tabled (fewer products);
// smaller ones are quicker with the plain loop.
constexpr std::uint32_t kMinTabledCorners = 16;
constexpr std::uint32_t kMaxTabledCorners = 64;

// The cell around P: per live dimension (size above 1) the element stride
// and the weights (1 - f, f) of the lower and upper corner.
template <class T>
struct FlintCell {
  std::ptrdiff_t stride[kMaxLiveDims];
  T w0[kMaxLiveDims];
  T w1[kMaxLiveDims];
  std::ptrdiff_t base = 0;  // offset of the lower corner of the cell
  int live = 0;
  bool ok = false;
};

template <class T>
FlintCell<T> Cell(int ndim, const int* N, const T* P, T Tol) {
  FlintCell<T> cell;
  int unit = 0;
  std::ptrdiff_t step = 1;
  for (int d = 0; d < ndim; ++d) {
    const int n = N[d];
    if (n < 1) return cell;
    if (n == 1) {
      if (++unit > kMaxUnitDims) return cell;
      continue;
    }
    const T p = P[d];
    if (!(p >= T(0) && p <= T(n + 1))) return cell;  // also rejects NaN
    if (cell.live == kMaxLiveDims) return cell;
    int i = static_cast<int>(p);
    if (i < 1) i = 1;
    if (i > n - 1) i = n - 1;
    T f = p - static_cast<T>(i);
    if (std::abs(f) < Tol) {
      f = T(0);
    } else if (std::abs(f - T(1)) < Tol) {
      f = T(1);
    }
    cell.stride[cell.live] = step;
    cell.w0[cell.live] = T(1) - f;
    cell.w1[cell.live] = f;
    cell.base += static_cast<std::ptrdiff_t>(i - 1) * step;
    ++cell.live;
    step *= n;
  }
  cell.ok = true;
  return cell;
}

// The corners' weights and offsets tabled dimension by dimension, and their
// sums for nF arrays: corner c takes the upper weight of dimension d where bit
// d of c is set, and its weight is the product of its per-dimension weights
// from the first dimension on, formed in the same order as the plain corner
// loop of Flint forms it. Live > 0 fixes the number of live dimensions at
// compile time, so that the loops unroll; 0 takes it from the cell.
template <class T, int Live>
void SumTabledCorners(const FlintCell<T>& cell, int nF, const T* const* F, bool skip_bad, T* sum, bool* isBad) {
  const int live = Live > 0 ? Live : cell.live;
  const std::uint32_t corners = std::uint32_t{1} << live;
  T weight[kMaxTabledCorners];
  std::ptrdiff_t offset[kMaxTabledCorners];
  weight[0] = T(1);
  offset[0] = cell.base;
  for (int d = 0, n = 1; d < live; ++d, n *= 2) {
    for (int c = 0; c < n; ++c) {
      weight[c + n] = weight[c] * cell.w1[d];
      offset[c + n] = offset[c] + cell.stride[d];
      weight[c] = weight[c] * cell.w0[d];
    }
  }
  for (std::uint32_t c = 0; c < corners; ++c) {
    const T w = weight[c];
    if (w == T(0)) continue;
    for (int a = 0; a < nF; ++a) {
      const T v = F[a][offset[c]];
      if (skip_bad && IsBad(v)) isBad[a] = true;
      sum[a] += w * v;
    }
  }
}

// Sum over the 2^n corners of the cell of the product of the per-dimension
// weights times F at the corner, for nF arrays at once (Out[a] from F[a]);
// each sum is formed exactly as for a single array.
template <class T>
void Flint(int nDim, const int* N, int nF, const T* const* F, const T* P, T Tol, T bad, T* Out) {
  const bool skip_bad = nDim < 0;
  const FlintCell<T> cell = Cell(nDim < 0 ? -nDim : nDim, N, P, Tol);
  constexpr int kMaxArrays = 16;
  if (!cell.ok || nF > kMaxArrays) {
    for (int a = 0; a < nF; ++a) Out[a] = bad;
    return;
  }
  if (cell.live == 0) {
    for (int a = 0; a < nF; ++a) Out[a] = F[a][cell.base];
    return;
  }
  T sum[kMaxArrays];
  bool isBad[kMaxArrays];
  for (int a = 0; a < nF; ++a) {
    sum[a] = T(0);
    isBad[a] = false;
  }
  const std::uint32_t corners = std::uint32_t{1} << cell.live;
  if (cell.live == 3 || cell.live == 4) {  // the kernels' maps and volumes: unrolled
    if (cell.live == 3)
      SumTabledCorners<T, 3>(cell, nF, F, skip_bad, sum, isBad);
    else
      SumTabledCorners<T, 4>(cell, nF, F, skip_bad, sum, isBad);
    for (int a = 0; a < nF; ++a) Out[a] = isBad[a] ? bad : sum[a];
    return;
  }
  if (corners >= kMinTabledCorners && corners <= kMaxTabledCorners) {
    SumTabledCorners<T, 0>(cell, nF, F, skip_bad, sum, isBad);
    for (int a = 0; a < nF; ++a) Out[a] = isBad[a] ? bad : sum[a];
    return;
  }
  for (std::uint32_t c = 0; c < corners; ++c) {
    T w = T(1);
    std::ptrdiff_t off = cell.base;
    for (int d = 0; d < cell.live; ++d) {
      if (c & (std::uint32_t{1} << d)) {
        w *= cell.w1[d];
        off += cell.stride[d];
      } else {
        w *= cell.w0[d];
      }
    }
    if (w == T(0)) continue;
    for (int a = 0; a < nF; ++a) {
      const T v = F[a][off];
      if (skip_bad && IsBad(v)) isBad[a] = true;
      sum[a] += w * v;
    }
  }
  for (int a = 0; a < nF; ++a) Out[a] = isBad[a] ? bad : sum[a];
}

template <class T>
T Flint(int nDim, const int* N, const T* F, const T* P, T Tol, T bad) {
  T out = bad;
  Flint(nDim, N, 1, &F, P, Tol, bad, &out);
  return out;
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

void FLINTn(int nDim, const int* N, int nF, const float* const* F, const float* P, float Tol, float* Out) {
  Flint<float>(nDim, N, nF, F, P, Tol, BadR4(), Out);
}

LineCell FLINT1Cell(int n, float P, float Tol) {
  LineCell c;
  if (n < 1) return c;
  if (n == 1) {
    c.i0 = 0;
    c.single = true;
    return c;
  }
  if (!(P >= 0.0f && P <= static_cast<float>(n + 1))) return c;
  int i = static_cast<int>(P);
  if (i < 1) i = 1;
  if (i > n - 1) i = n - 1;
  float f = P - static_cast<float>(i);
  if (std::abs(f) < Tol) {
    f = 0.0f;
  } else if (std::abs(f - 1.0f) < Tol) {
    f = 1.0f;
  }
  c.i0 = i - 1;
  c.w0 = 1.0f - f;
  c.w1 = f;
  return c;
}

float FLINT1(int n, const float* F, std::ptrdiff_t stride, float P, float Tol) {
  return FLINT1At(FLINT1Cell(n, P, Tol), F, stride);
}

double FLINT8(int nDim, const int* N, const double* F, const double* P, double Tol) {
  return Flint<double>(nDim, N, F, P, Tol, BadR8());
}

double FLINT8(int nDim, std::span<const int> N, std::span<const double> F,
              std::span<const double> P, double Tol) {
  return FlintChecked<double>(nDim, N, F, P, Tol, BadR8());
}

}  // namespace scintomo

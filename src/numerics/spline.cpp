// nrSpline and nrSplInt: cubic spline through tabulated points.
#include <array>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {

// The second derivatives M(i) of the spline solve the tridiagonal system
//   h(i-1) M(i-1) + 2 (h(i-1) + h(i)) M(i) + h(i) M(i+1) = 6 (d(i) - d(i-1))
// for the interior nodes (h(i) = X(i+1) - X(i), d(i) the slope of interval i),
// closed by M = 0 at a natural end or, for a given end slope s,
//   2 h(1) M(1) + h(1) M(2) = 6 (d(1) - s),  h(N-1) M(N-1) + 2 h(N-1) M(N) = 6 (s - d(N-1)).
// It is solved by forward elimination and back substitution; Y2 holds the
// reduced right-hand sides until it receives the solution.
void nrSpline(int N, const float* X, const float* Y, float YP1, float YPN, float* Y2) {
  constexpr int kMax = 1000;
  constexpr float kNatural = 0.99e30f;
  if (N > kMax) Say("nrSpline", "E", "Stop", "Too small parameter NMAX");
  if (N < 1) return;
  if (N == 1) {
    Y2[0] = 0.0f;
    return;
  }
  std::array<float, kMax> upper{};  // reduced super-diagonal
  const auto n = static_cast<std::size_t>(N);

  // First row.
  {
    const float h = X[1] - X[0];
    if (YP1 > kNatural) {
      upper[0] = 0.0f;
      Y2[0] = 0.0f;
    } else {
      const float diag = 2.0f * h;
      upper[0] = h / diag;
      Y2[0] = 6.0f * ((Y[1] - Y[0]) / h - YP1) / diag;
    }
  }
  // Interior rows.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float hl = X[i] - X[i - 1];
    const float hr = X[i + 1] - X[i];
    const float rhs = 6.0f * ((Y[i + 1] - Y[i]) / hr - (Y[i] - Y[i - 1]) / hl);
    const float pivot = 2.0f * (hl + hr) - hl * upper[i - 1];
    upper[i] = hr / pivot;
    Y2[i] = (rhs - hl * Y2[i - 1]) / pivot;
  }
  // Last row.
  {
    const std::size_t i = n - 1;
    if (YPN > kNatural) {
      Y2[i] = 0.0f;
    } else {
      const float h = X[i] - X[i - 1];
      const float rhs = 6.0f * (YPN - (Y[i] - Y[i - 1]) / h);
      Y2[i] = (rhs - h * Y2[i - 1]) / (2.0f * h - h * upper[i - 1]);
    }
  }
  for (std::size_t i = n - 1; i-- > 0;) Y2[i] -= upper[i] * Y2[i + 1];
}

void nrSplInt(int N, const float* XA, const float* YA, const float* Y2A, float x, float& y) {
  if (N < 1) {
    y = BadR4();
    return;
  }
  if (N == 1) {
    y = YA[0];
    return;
  }
  const bool ascending = XA[N - 1] > XA[0];
  int lo = 0, hi = N - 1;
  while (hi - lo > 1) {
    const int k = (lo + hi) / 2;
    if ((XA[k] > x) == ascending) {
      hi = k;
    } else {
      lo = k;
    }
  }
  const float h = XA[hi] - XA[lo];
  if (h == 0.0f) Say("nrSplInt", "E", "Stop", "Identical elements in array XA");
  const float a = (XA[hi] - x) / h;
  const float b = (x - XA[lo]) / h;
  y = a * YA[lo] + b * YA[hi] + ((a * a * a - a) * Y2A[lo] + (b * b * b - b) * Y2A[hi]) * (h * h) / 6.0f;
}

}  // namespace scintomo

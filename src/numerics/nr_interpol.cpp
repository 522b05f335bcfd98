// nrInterpol: interpolation of a table at many points by local polynomials,
// local rational functions, or a cubic spline.
#include <algorithm>
#include <cstdlib>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

using Interpolator = void (*)(int, const float*, const float*, float, float&, float&);

// Value at x of the interpolator through the np table points that surround
// the interval jlo..jlo+1 (1-based) most evenly, the window moved by shift
// points and kept inside the table.
float Local(Interpolator fn, int N, const float* XA, const float* YA, int jlo, int np, int shift,
            float x) {
  np = std::min(np, N);
  int start = jlo - (np - 1) / 2 + shift;  // 1-based first point of the window
  start = std::clamp(start, 1, N - np + 1);
  float y, dy;
  fn(np, XA + (start - 1), YA + (start - 1), x, y, dy);
  return y;
}

}  // namespace

void nrInterpol(int N, float* XA, float* YA, int M, const float* X, float* Y, float* Scratch, int Mode) {
  const int mode = std::abs(Mode);
  if (mode < 1 || mode > 7) Say("nrInterpol", "E", "Stop", "invalid interpolation mode");
  if (N < 1 || M < 1) return;
  if (Mode < 0) Sort2R4(1, N, XA, YA);
  if (mode == 4) nrSpline(N, XA, YA, 1.0e30f, 1.0e30f, Scratch);

  int jlo = 0;
  for (int m = 0; m < M; ++m) {
    const float x = X[m];
    nrHunt(N, XA, x, jlo);
    const int j = std::clamp(jlo, 1, std::max(N - 1, 1));  // interval used off the table's ends
    float y = 0.0f, dy = 0.0f;
    switch (mode) {
      case 1:
        y = Local(nrPolInt, N, XA, YA, j, 2, 0, x);
        break;
      case 2:  // two overlapping quadratics: points j-1..j+1 and j..j+2
        y = 0.5f * (Local(nrPolInt, N, XA, YA, j, 3, 0, x) + Local(nrPolInt, N, XA, YA, j, 3, 1, x));
        break;
      case 3:
        y = Local(nrPolInt, N, XA, YA, j, 4, 0, x);
        break;
      case 4:
        nrSplInt(N, XA, YA, Scratch, x, y);
        break;
      case 5:
        nrPolInt(N, XA, YA, x, y, dy);
        break;
      case 6:
        y = Local(nrRatInt, N, XA, YA, j, 4, 0, x);
        break;
      default: {  // 7: two overlapping 3-point rational functions; one at a pole is left out
        const float a = Local(nrRatInt, N, XA, YA, j, 3, 0, x);
        const float b = Local(nrRatInt, N, XA, YA, j, 3, 1, x);
        y = IsBad(a) ? b : IsBad(b) ? a : 0.5f * (a + b);
        break;
      }
    }
    Y[m] = y;
  }
}

}  // namespace scintomo

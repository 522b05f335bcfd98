// nrZBrent: Brent's root finder.
#include <algorithm>
#include <cmath>

#include "report/say.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {

// The bracket [b, c] always holds a sign change, b being the best estimate so
// far and a the previous b. Each step tries inverse quadratic interpolation
// through a, b, c (secant when only two distinct points exist) and falls back
// to bisection whenever the interpolated step would leave the bracket's safe
// part or would shrink more slowly than bisection would.
float nrZBrent(const std::function<float(float)>& f, float x1, float x2, float tol) {
  constexpr int kMaxIter = 100;
  constexpr float kEps = 6.0e-8f;  // single-precision machine precision

  float a = x1, b = x2;
  float fa = f(a), fb = f(b);
  if ((fa > 0.0f && fb > 0.0f) || (fa < 0.0f && fb < 0.0f)) {
    Say("nrZBrent", "E", "Stop", "root is not bracketed");
  }
  float c = b, fc = fb;
  float step = 0.0f;       // the last step taken
  float prev_step = 0.0f;  // the step before it
  for (int iter = 1; iter <= kMaxIter; ++iter) {
    if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
      // The sign change lies between a and b: a becomes the contrapoint.
      c = a;
      fc = fa;
      step = prev_step = b - a;
    }
    if (std::abs(fc) < std::abs(fb)) {
      // Keep the smaller residual in b.
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const float tol1 = 2.0f * kEps * std::abs(b) + 0.5f * tol;
    const float half = 0.5f * (c - b);
    if (std::abs(half) <= tol1 || fb == 0.0f) return b;

    if (std::abs(prev_step) >= tol1 && std::abs(fa) > std::abs(fb)) {
      // Interpolated step p/q from b.
      float p, q;
      const float s = fb / fa;
      if (a == c) {
        p = 2.0f * half * s;
        q = 1.0f - s;
      } else {
        const float qa = fa / fc;
        const float r = fb / fc;
        p = s * (2.0f * half * qa * (qa - r) - (b - a) * (r - 1.0f));
        q = (qa - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (p > 0.0f) {
        q = -q;
      } else {
        p = -p;
      }
      const float limit = std::min(3.0f * half * q - std::abs(tol1 * q), std::abs(prev_step * q));
      if (2.0f * p < limit) {
        prev_step = step;
        step = p / q;
      } else {
        step = half;
        prev_step = step;
      }
    } else {
      step = half;
      prev_step = step;
    }
    a = b;
    fa = fb;
    b += std::abs(step) > tol1 ? step : (half > 0.0f ? tol1 : -tol1);
    fb = f(b);
  }
  Say("nrZBrent", "W", "MaxIter", "maximum number of iterations exceeded");
  return b;
}

}  // namespace scintomo

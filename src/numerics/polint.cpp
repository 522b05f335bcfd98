// nrPolInt and nrRatInt: interpolation through N points by a polynomial or a
// diagonal rational function, with an error estimate.
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr int kMaxPoints = 100;

// Error estimate: the final value minus the estimate of one degree less that
// leaves out the end point farther from x (lower[0] leaves out XA(N),
// lower[1] leaves out XA(1)).
float Correction(int N, const float* XA, float x, float y, float lower0, float lower1) {
  if (N < 2) return 0.0f;
  const bool first_nearer = std::abs(x - XA[0]) <= std::abs(x - XA[N - 1]);
  return y - (first_nearer ? lower0 : lower1);
}

}  // namespace

// Neville's scheme: P(i..i+m)(x) = ((x - X(i+m)) P(i..i+m-1) + (X(i) - x) P(i+1..i+m)) / (X(i) - X(i+m)),
// built up column by column in place.
void nrPolInt(int N, const float* XA, const float* YA, float x, float& y, float& dy) {
  if (N > kMaxPoints) Say("nrPolInt", "E", "Stop", "maximum dimension XA,YA is NMAX=100");
  if (N < 1) {
    y = dy = BadR4();
    return;
  }
  std::array<float, kMaxPoints> p{};
  for (int i = 0; i < N; ++i) p[static_cast<std::size_t>(i)] = YA[i];
  float lower0 = p[0], lower1 = N > 1 ? p[1] : p[0];
  for (int m = 1; m < N; ++m) {
    if (m == N - 1) {
      lower0 = p[0];
      lower1 = p[1];
    }
    for (int i = 0; i + m < N; ++i) {
      const float den = XA[i] - XA[i + m];
      if (den == 0.0f) Say("nrPolInt", "E", "Stop", "identical input XA values");
      const auto k = static_cast<std::size_t>(i);
      p[k] = ((x - XA[i + m]) * p[k] + (XA[i] - x) * p[k + 1]) / den;
    }
  }
  y = p[0];
  dy = Correction(N, XA, x, y, lower0, lower1);
}

// Bulirsch-Stoer recursion for the rational function R(i..i+m) through the
// points i..i+m (numerator and denominator degrees differing by at most one):
//   R(i..i+m) = a + (a - b) / ( (x - X(i))/(x - X(i+m)) * (1 - (a - b)/(a - c)) - 1 )
// with a = R(i+1..i+m), b = R(i..i+m-1), c = R(i+1..i+m-1) and R of an empty
// range = 0. Where a = b no correction is needed, and where a = c the
// correction tends to zero, so both give a.
void nrRatInt(int N, const float* XA, const float* YA, float x, float& y, float& dy) {
  if (N > kMaxPoints) Say("nrRatInt", "E", "Stop", "Dimension XA must be less/equal NMAX");
  if (N < 1) {
    y = dy = BadR4();
    return;
  }
  for (int i = 0; i < N; ++i) {
    if (XA[i] == x) {
      y = YA[i];
      dy = 0.0f;
      return;
    }
  }
  std::array<float, kMaxPoints + 1> prev{};   // level m - 1
  std::array<float, kMaxPoints + 1> prev2{};  // level m - 2 (zeros below level 0)
  for (int i = 0; i < N; ++i) prev[static_cast<std::size_t>(i)] = YA[i];
  float lower0 = prev[0], lower1 = N > 1 ? prev[1] : prev[0];
  for (int m = 1; m < N; ++m) {
    if (m == N - 1) {
      lower0 = prev[0];
      lower1 = prev[1];
    }
    std::array<float, kMaxPoints + 1> next{};
    for (int i = 0; i + m < N; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const float a = prev[k + 1], b = prev[k], c = prev2[k + 1];
      const float diff = a - b;
      float r = a;
      if (diff != 0.0f && a != c) {
        const float denom = (x - XA[i]) / (x - XA[i + m]) * (1.0f - diff / (a - c)) - 1.0f;
        r = a + diff / denom;
        if (denom == 0.0f || !std::isfinite(r)) {
          char text[32];
          const auto end = std::to_chars(text, text + sizeof text, x).ptr;
          Say("nrRatInt", "W", "Pole", "function has pole at " + std::string(text, end));
          y = dy = BadR4();
          return;
        }
      }
      next[k] = r;
    }
    prev2 = prev;
    prev = next;
  }
  y = prev[0];
  dy = Correction(N, XA, x, y, lower0, lower1);
}

}  // namespace scintomo

// SplineX, SplineY, SplineGridX, SplineGridY: resampling of 2D arrays along
// one index with natural cubic splines through the valid values of each line.
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

constexpr int kMaxIn = 1000;

// Resamples NLines lines; element k of line l of the input is
// In[l * in_line + k * in_step], likewise for the output.
void Resample(std::string_view name, int Mode, int NIn, const float* XIn, int NOut, const float* XOut,
              int NLines, const float* In, std::ptrdiff_t in_line, std::ptrdiff_t in_step, float* Out,
              std::ptrdiff_t out_line, std::ptrdiff_t out_step) {
  if (NIn > kMaxIn) Say(name, "E", "Not enough", "scratch space. Increase parameter NMAX");
  if (NIn < 1 || NOut < 1) Say(name, "E", "zero range", "in- and output range must be non-zero");
  const bool nearest_bad = (Mode & 1) != 0;
  const bool periodic = (Mode & 2) != 0;

  // Output abscissae, wrapped into the input range on a periodic axis.
  float lo = XIn[0], hi = XIn[0];
  for (int k = 1; k < NIn; ++k) {
    lo = std::min(lo, XIn[k]);
    hi = std::max(hi, XIn[k]);
  }
  const float period = hi - lo;
  std::vector<float> xout(XOut, XOut + NOut);
  if (periodic && period > 0.0f) {
    for (float& x : xout) {
      x = lo + std::fmod(x - lo, period);
      if (x < lo) x += period;
    }
  }
  // Input point nearest to each output abscissa (for mode bit 1).
  std::vector<int> nearest(nearest_bad ? xout.size() : 0);
  for (std::size_t o = 0; o < nearest.size(); ++o) {
    int best = 0;
    for (int k = 1; k < NIn; ++k)
      if (std::abs(XIn[k] - xout[o]) < std::abs(XIn[best] - xout[o])) best = k;
    nearest[o] = best;
  }

  std::vector<int> order(static_cast<std::size_t>(NIn));
  IndexR4(NIn, XIn, order.data());
  std::vector<float> x(order.size()), y(order.size()), y2(order.size());
  for (int l = 0; l < NLines; ++l) {
    const float* in = In + l * in_line;
    float* out = Out + l * out_line;
    int n = 0;  // valid values of this line, ordered by abscissa
    for (int k : order) {
      const float v = in[(k - 1) * in_step];
      if (IsBad(v)) continue;
      x[static_cast<std::size_t>(n)] = XIn[k - 1];
      y[static_cast<std::size_t>(n)] = v;
      ++n;
    }
    if (n >= 2) nrSpline(n, x.data(), y.data(), 1.0e30f, 1.0e30f, y2.data());
    for (int o = 0; o < NOut; ++o) {
      float v = BadR4();
      const bool masked = nearest_bad && IsBad(in[nearest[static_cast<std::size_t>(o)] * in_step]);
      if (n >= 2 && !masked) nrSplInt(n, x.data(), y.data(), y2.data(), xout[static_cast<std::size_t>(o)], v);
      out[o * out_step] = v;
    }
  }
}

}  // namespace

void SplineX(int Mode, int NIn, const float* XIn, int NOut, const float* XOut, int NLines,
             const float* In, float* Out) {
  Resample("SplineX", Mode, NIn, XIn, NOut, XOut, NLines, In, NIn, 1, Out, NOut, 1);
}

void SplineY(int Mode, int NIn, const float* XIn, int NOut, const float* XOut, int NLines,
             const float* In, float* Out) {
  Resample("SplineY", Mode, NIn, XIn, NOut, XOut, NLines, In, 1, NLines, Out, 1, NLines);
}

namespace {

// Regular abscissae from X1 to XN in N points (a single point sits at X1).
std::vector<float> Axis(float X1, float XN, int N) {
  std::vector<float> x(static_cast<std::size_t>(N > 0 ? N : 0));
  if (N > 0) ArrR4Step(X1, N > 1 ? (XN - X1) / static_cast<float>(N - 1) : 0.0f, N, x.data());
  return x;
}

}  // namespace

void SplineGridX(int Mode, float XOld1, float XOldN, float XNew1, float XNewN, int NOld, int NLines,
                 const float* In, int NNew, float* Out) {
  const std::vector<float> xold = Axis(XOld1, XOldN, NOld);
  const std::vector<float> xnew = Axis(XNew1, XNewN, NNew);
  SplineX(Mode, NOld, xold.data(), NNew, xnew.data(), NLines, In, Out);
}

void SplineGridY(int Mode, float XOld1, float XOldN, float XNew1, float XNewN, int NOld, int NLines,
                 const float* In, int NNew, float* Out) {
  const std::vector<float> xold = Axis(XOld1, XOldN, NOld);
  const std::vector<float> xnew = Axis(XNew1, XNewN, NNew);
  SplineY(Mode, NOld, xold.data(), NNew, xnew.data(), NLines, In, Out);
}

}  // namespace scintomo

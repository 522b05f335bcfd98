// TimeSmooth: Gaussian smoothing and filling of maps along time.
#include "tomography/time_smooth.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "numerics/bad_values.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {

// Only Scratch is read once the copy is made, and only Map is written, so every point is smoothed
// from the input values whatever order the threads write in.
void TimeSmooth(int nLng, int nLat, int nT, View<float, 3> Map, int Mode, float Width, float Cut,
                View<float, 3> Scratch) {
  CheckExtents("TimeSmooth", "Map", Map, {nLng, nLat, nT});
  CheckExtents("TimeSmooth", "Scratch", Scratch, {nLng, nLat, nT});
  if (nLng < 1 || nLat < 1 || nT < 1) return;
  const std::size_t total = static_cast<std::size_t>(nLng) * nLat * nT;
  std::copy(Map.data(), Map.data() + total, Scratch.data());

  // Weights of the time distances d = 1..nT - 1 inside the cut-off.
  const float cMin = std::max(0.11f, Cut);
  const float limit = 1.0f / (cMin * cMin);
  std::vector<float> weight;
  if (Width > 0.0f) {
    for (int d = 1; d < nT; ++d) {
      const float x = static_cast<float>(d) / Width;
      // x grows with d, so the first distance past the limit ends the list. For example, Cut 0
      // gives cMin 0.11 and a limit of about 82.6; with Width 3, d = 27 passes (81) and d = 28
      // stops it (about 87.1).
      if (x * x > limit) break;
      weight.push_back(std::exp(-(x * x)));
    }
  }
  // dMax is 0 when Width is not positive or nT is 1; a valid point then keeps its value, and a bad
  // one stays bad.
  const int dMax = static_cast<int>(weight.size());
  const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(nLng) * nLat;
  const float* in = Scratch.data();
  float* out = Map.data();

#pragma omp parallel for schedule(static)
  for (int l = 1; l <= nLng; ++l) {
    for (int j = 1; j <= nLat; ++j) {
      const std::ptrdiff_t base = (l - 1) + static_cast<std::ptrdiff_t>(j - 1) * nLng;
      for (int n = 1; n <= nT; ++n) {
        const std::ptrdiff_t at = base + (n - 1) * step;
        const bool bad = IsBad(in[at]);
        // A skipped point keeps Map's value, which is still the input.
        if ((Mode == 0 && bad) || (Mode == 2 && !bad)) continue;
        float sum = 0.0f;
        float sumW = 0.0f;
        if (!bad) {
          sum = in[at];
          sumW = 1.0f;
        }
        for (int d = 1; d <= dMax; ++d) {
          const float w = weight[d - 1];
          // Near the ends of the series, the missing neighbours drop out of both sums, so the mean
          // is taken over the weights that remain.
          if (n - d >= 1) {
            const float v = in[at - d * step];
            if (!IsBad(v)) {
              sum += w * v;
              sumW += w;
            }
          }
          if (n + d <= nT) {
            const float v = in[at + d * step];
            if (!IsBad(v)) {
              sum += w * v;
              sumW += w;
            }
          }
        }
        out[at] = sumW > 0.0f ? sum / sumW : BadR4();
      }
    }
  }
}

}  // namespace scintomo

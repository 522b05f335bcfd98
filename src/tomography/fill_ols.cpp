// FillMapOLS: filling and limiting a map around the longitude connected to
// Earth.
#include <algorithm>
#include <cmath>

#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"

namespace scintomo {

void FillMapOLS(int Mode, View<const float, 2> XCBE, View<const float, 1> XCINT, int nLng,
                int nLat, int nT, int n, float RRS, float SPEED, float Width, float VMax,
                float VMin, float Angle, View<float, 3> Map) {
  if (nLng < 1 || nLat < 1 || n < 1 || n > nT) return;
  // Earth's Carrington variable at the node, moved back by the rotation the
  // Sun turns while wind of speed SPEED travels from RRS to 0.8 AU (4 days per
  // AU at 400 km/s, 25.38 days per sidereal rotation).
  float XC0 = (XCINT(n) + XCINT(n + 1)) / 2.0f;
  if (SPEED != 0.0f) XC0 = XC0 - (0.8f - RRS) * (400.0f / SPEED) * 4.0f / 25.38f;
  const int rotations = std::max(1, static_cast<int>(XCBE(2, n) - XCBE(1, n) + 0.1f));
  const int P = std::max(1, nLng / rotations);  // steps per rotation
  // Longitude index of XC0 (index 1 lies at XCBE(2, n)).
  const int lc = 1 + static_cast<int>((XCBE(2, n) - XC0) * static_cast<float>(P) + 0.5f);

  if (Mode == 1) {
    const auto weight = [&](float d) {
      if (!(Width > 0.0f)) return 0.0f;
      const float e = (d / Width) * (d / Width);
      return e > 50.0f ? 0.0f : std::exp(-e);
    };
    const float w1 = weight(1.0f);
    const float w2 = weight(2.0f);
    const int lo = std::max(1, lc - P / 2);
    const int hi = std::min(nLng, lc + P / 2);
    // The rows are independent: each reads and writes only its own values.
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= nLat; ++j) {
      float* row = Map.at(1, j, n);
      const auto fill = [&](int l) {
        if (!IsBad(row[l - 1])) return;
        float sum = 0.0f;
        float sumW = 0.0f;
        for (int d : {-2, -1, 1, 2}) {
          const int m = l + d;
          if (m < 1 || m > nLng || IsBad(row[m - 1])) continue;
          const float w = (d == 1 || d == -1) ? w1 : w2;
          if (w == 0.0f) continue;
          sum += w * row[m - 1];
          sumW += w;
        }
        if (sumW > 0.0f) row[l - 1] = sum / sumW;
      };
      // From both ends of the band toward its centre, which comes last and
      // so sees both sides.
      for (int l = lo; l <= std::min(lc - 1, hi); ++l) fill(l);
      for (int l = hi; l >= std::max(lc + 1, lo); --l) fill(l);
      if (lc >= lo && lc <= hi) fill(lc);
    }
  } else if (Mode == 2) {
    const int a = static_cast<int>(0.5f + static_cast<float>(P) * Angle / 360.0f);
    for (int j = 1; j <= nLat; ++j) {
      for (int l = 1; l <= nLng; ++l) {
        float& v = Map(l, j, n);
        if (IsBad(v) || std::abs(l - lc) <= a) continue;
        v = std::max(VMin, std::min(VMax, v));
      }
    }
  }
}

}  // namespace scintomo

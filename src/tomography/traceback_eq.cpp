// VelEq3, DenEq3, Mk_V2Dn, Mk_D2Vn: the equatorial "m v^2 = constant"
// conversions between velocity and density maps.
#include <algorithm>
#include <cmath>

#include "numerics/bad_values.hpp"
#include "tomography/traceback.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {
namespace {

// Mean of the valid values of the rows nLat/2 .. nLat/2 + 2 (those inside the
// grid) over all longitudes and times; 0 when there is none.
float EquatorMean(int nLng, int nLat, int nT, View<const float, 3> map) {
  double sum = 0.0;
  long count = 0;
  const int jLo = std::max(1, nLat / 2);
  const int jHi = std::min(nLat, nLat / 2 + 2);
  for (int n = 1; n <= nT; ++n) {
    for (int j = jLo; j <= jHi; ++j) {
      for (int l = 1; l <= nLng; ++l) {
        const float v = map(l, j, n);
        if (IsBad(v)) continue;
        sum += v;
        ++count;
      }
    }
  }
  return count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}

}  // namespace

void VelEq3(int nLng, int nLat, int nT, View<const float, 3> VMAP, float& SPEEDEQ) {
  CheckExtents("VelEq3", "VMAP", VMAP, {nLng, nLat, nT});
  SPEEDEQ = EquatorMean(nLng, nLat, nT, VMAP);
}

void DenEq3(int nLng, int nLat, int nT, View<const float, 3> DMAP, float R, float P,
            float& DENEQ) {
  CheckExtents("DenEq3", "DMAP", DMAP, {nLng, nLat, nT});
  DENEQ = std::pow(R, P) * EquatorMean(nLng, nLat, nT, DMAP);
}

void Mk_V2Dn(int N, const float* V, float* D, float SPEEDEQ, float DEN1AU, float P, float R) {
  const float scale = SPEEDEQ * SPEEDEQ * DEN1AU * std::pow(1.0f / R, P);
  for (int i = 0; i < N; ++i) {
    const float v = V[i];
    D[i] = IsBad(v) || v == 0.0f ? BadR4() : scale / (v * v);
  }
}

void Mk_D2Vn(int N, const float* D, float* V, float DENEQ, float SPEED, float P, float R) {
  const float scale = SPEED * SPEED * DENEQ * std::pow(1.0f / R, P);
  for (int i = 0; i < N; ++i) {
    const float d = D[i];
    V[i] = IsBad(d) || !(d > 0.0f) ? BadR4() : std::sqrt(scale / d);
  }
}

}  // namespace scintomo

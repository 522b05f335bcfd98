// Write3D_bbtm: the source-surface field carried along the wind into 3D
// volumes of r^2 B_r and r B_t.
#include "magnetic/write3d_bbtm.hpp"

#include <array>
#include <cmath>
#include <iostream>
#include <numbers>

#include "report/say.hpp"
#include "console/text.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "output/t3d_record.hpp"
#include "tomography/grid.hpp"

namespace scintomo {
namespace {

// Indexed by the map source number minus one (s = 1..3 in Write3D_bbtm), so each source writes its
// volumes under its own prefix.
constexpr std::array<const char*, 3> kPrefixes = {"wsoo", "wson", "nson"};

// Header settings of a magnetic file: no iteration suffix, linear scaling
// constants (0, 1, 0, 1), radial normalisation powers (2, 1), no time grid.
void SetMagneticHeader(int nTb) {
  std::int32_t nIter = 0;
  T3D_iget(8, 1, &nIter);
  T3D_iset(7, nIter + 1);
  const float scale[4] = {0, 1, 0, 1};
  T3D_set(34, 4, scale);
  const float power[2] = {2, 1};
  T3D_set(38, 2, power);
  T3D_set(20, 0.0f);
  T3D_set(21, 0.0f);
  T3D_iset(5, nTb);
}

// Region of interest: one rotation around X, kept inside [B, E].
void FillTime(int m, float X, float B, float E) {
  // The region is always one unit wide and is slid, not shrunk, to stay inside [B, E]; e.g. B =
  // 10, E = 13, X = 10.2 gives [10, 11] rather than [9.7, 10.7].
  float roiBeg = X - 0.5f, roiEnd = X + 0.5f;
  if (roiBeg < B) {
    roiBeg = B;
    roiEnd = B + 1.0f;
  } else if (roiEnd > E) {
    roiBeg = E - 1.0f;
    roiEnd = E;
  }
  T3D_fill_time(m, X, B, E, roiBeg, roiEnd);
}

struct Grid3 {
  int nLng, nLat, nRad;
};

// r^2 B_r and r B_t of output time m from the maps BR2DT(nLng, nLat, nTb),
// whose time axis is TT (the usable output times).
void FieldVolume(const Grid3& g, float B, float E, int m, float X, int nTb, const float* TT,
                 View<const float, 5> XC3DT, View<const float, 4> V3DT, View<const float, 3> BR2DT,
                 View<float, 3> BR3D, View<float, 3> BT3D) {
  const std::array<int, 3> N = {g.nLng, g.nLat, nTb};
  for (int k = 1; k <= g.nRad; ++k) {
    for (int j = 1; j <= g.nLat; ++j) {
      const float theta = LatDeg(j, g.nLat);
      // Degrees to radians in double precision, then stored as float.
      const float cosTheta = static_cast<float>(std::cos(theta * std::numbers::pi / 180.0));
      for (int i = 1; i <= g.nLng; ++i) {
        const float x = LngXC(i, B, E, g.nLng);
        // Shift components 1 to 3 of this grid point at output time m; any one of them bad leaves
        // Br bad.
        const float c1 = XC3DT(1, i, j, k, m), c2 = XC3DT(2, i, j, k, m), c3 = XC3DT(3, i, j, k, m);
        const float V = V3DT(i, j, k, m);
        float Br = BadR4();
        if (!IsBad(c1) && !IsBad(c2) && !IsBad(c3)) {
          // Fractional position of the departure time X + c3 on the map time axis TT (TT[0] is the
          // time at iStart).
          const float tIndex = ArrR4Interpolate(nTb, TT, X + c3);
          // Fractional map indices: longitude of the shifted point, and latitude j moved by c2
          // degrees at (nLat - 1)/180 steps per degree, e.g. nLat = 31 and c2 = 12 gives j + 2.
          const std::array<float, 3> P = {LngIndex(x + c1, B, E, g.nLng),
                                          static_cast<float>(j) + c2 * static_cast<float>(g.nLat - 1) / 180.0f,
                                          IsBad(tIndex) ? -1.0f : tIndex};
          // The negative dimension count makes a bad map value at any used corner give a bad Br.
          Br = FLINT(-3, N.data(), BR2DT.data(), P.data(), kNodeTol);
        }
        // !(V > 0) also rejects a NaN speed, and it keeps the division below from running on zero
        // or negative speeds.
        if (IsBad(Br) || IsBad(V) || !(V > 0.0f)) {
          BR3D(i, j, k) = BT3D(i, j, k) = BadR4();
          continue;
        }
        BR3D(i, j, k) = Br;
        // No radius enters: with theta = 0 and V = 428.5979 km/s, BT = -BR.
        BT3D(i, j, k) = -Br * cosTheta * kCorotationSpeed1AU / V;
      }
    }
  }
}

// A few points of the volume echoed as a check.
void EchoCheck(const Grid3& g, int m, View<const float, 5> XC3DT, View<const float, 4> V3DT,
               View<const float, 3> BR3D) {
  // Midpoint of the horizontal grid, echoed at the innermost and outermost radial levels.
  const int i = (g.nLng + 1) / 2, j = (g.nLat + 1) / 2;
  std::cout << " In write3d_bbtm.f BR3d iTim = " << m << ' ' << BR3D(i, j, 1) << ' '
            << BR3D(i, j, g.nRad) << '\n'
            << " In write3d_bbtm.f VV3D " << V3DT(i, j, 1, m) << ' ' << V3DT(i, j, g.nRad, m) << '\n'
            << " In write3d_bbtm.f XC3D1 " << XC3DT(1, i, j, g.nRad, m) << '\n'
            << " In write3d_bbtm.f XC3D2 " << XC3DT(2, i, j, g.nRad, m) << '\n'
            << " In write3d_bbtm.f XC3D3 " << XC3DT(3, i, j, g.nRad, m) << '\n';
}

}  // namespace

void Write3D_bbtm(const MagneticSources& sources, View<const float, 2> XCBEGG, int iFirst, int iLast,
                  const float* TT3D, View<const float, 5> XC3DT, View<const float, 4> V3DT,
                  View<float, 3> BR2DT, View<float, 3> BR3D, View<float, 3> BT3D,
                  const MagneticVolumeWriter& write) {
  // Converts the 1-based output index to the 0-based TT3D element.
  auto tt = [&](int m) { return TT3D[m - 1]; };
  // iFirst is tested before tt is called, so tt(0) is never read.
  if (iFirst < 1 || IsBad(tt(iFirst))) {
    Say("Write3D_bbt", "W", "time",
        "at index " + cInt2Str(iFirst) + " is bad. No magnetic field calculated");
    return;
  }
  // The run of valid output times around iFirst, up to iLast.
  int iStart = iFirst, iEnd = iFirst;
  while (iStart > 1 && !IsBad(tt(iStart - 1))) --iStart;
  while (iEnd < iLast && !IsBad(tt(iEnd + 1))) ++iEnd;
  // Counts map times from iStart, which may lie before iFirst, so earlier valid times serve as
  // interpolation nodes even though no volume is written for them.
  const int nTb = iEnd - iStart + 1;
  std::cout << " Write3D_bbtm " << iStart << ' ' << iEnd << ' ' << nTb << '\n';

  SetMagneticHeader(nTb);
  float XCstart, dXC, RR, dR, rdXC;
  int nLng, nLat, nRad, nT, nLngM1, nLatM1;
  T3D_get_grid(XCstart, dXC, RR, dR, nLng, nLat, nRad, nT, rdXC, nLngM1, nLatM1);
  if (nTb > nMaxT) Say("Write3D_bbt", "E", "nMaxT", "parameter too small");
  const Grid3 g{nLng, nLat, nRad};
  const std::size_t volume = static_cast<std::size_t>(nLng * nLat * nRad);
  if (BR2DT.size() < static_cast<std::size_t>(nLng * nLat * nTb) || BR3D.size() < volume ||
      BT3D.size() < volume)
    Say("Write3D_bbt", "E", "Array", "magnetic arrays smaller than the grid of the T3D record");

  const float B = XCBEGG(1, 1), E = XCBEGG(2, 1);
  // One Carrington range per map time, all set to the first range in XCBEGG.
  std::vector<float> XCBEGMAT(static_cast<std::size_t>(nTb), B), XCENDMAT(static_cast<std::size_t>(nTb), E);
  const float* TT = TT3D + (iStart - 1);
  // The view's extents are the live counts, so FLINT steps through the maps with the same nTb that
  // FieldVolume passes.
  View<float, 3> maps(BR2DT.data(), {nLng, nLat, nTb});
  for (int s = 1; s <= 3; ++s) {
    // A source for which BField_Get does not return 1 writes no files.
    if (BField_Get(sources, s, nTb, TT, XCBEGMAT.data(), XCENDMAT.data(), maps) != 1) continue;
    const int n = nLng * nLat * nTb;
    // The negative count keeps bad map values bad instead of scaling them.
    ArrR4TimesConstant(-n, maps.data(), RR * RR, maps.data());
    // Volumes start at iFirst; BR3D and BT3D are overwritten for each m, so after the call they
    // hold the last file written.
    for (int m = iFirst; m <= iEnd; ++m) {
      const float X = tt(m);
      FillTime(m, X, B, E);
      FieldVolume(g, B, E, m, X, nTb, TT, XC3DT, V3DT, maps, BR3D, BT3D);
      EchoCheck(g, m, XC3DT, V3DT, BR3D);
      write(kPrefixes[static_cast<std::size_t>(s - 1)], BR3D, BT3D);
    }
  }
}

}  // namespace scintomo

// MapGrid: scattered values gridded onto a map (mean, deviation, weight).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"

namespace scintomo {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Weight of a point at angular distance a (in units of the width) from a cell:
// 1 "Block function" (1 within the width), 2 "exp(-angle**2)/angle" (the
// angle kept above a tenth of the width), 3 "exp(-angle**2)".
double SphereWeight(int Type, double a) {
  // Any Type other than 1 and 2 takes the Gaussian. An exponent above 50 gives weight 0. Type 2
  // divides by the distance floored at 0.1, so a point at the cell centre weighs 10, and one at a
  // = 0.05 weighs exp(-0.0025)/0.1 ≈ 9.98.
  switch (Type) {
    case 1:
      return a <= 1.0 ? 1.0 : 0.0;
    case 2:
      return a * a > 50.0 ? 0.0 : std::exp(-a * a) / std::max(a, 0.1);
    default:
      return a * a > 50.0 ? 0.0 : std::exp(-a * a);
  }
}

// The name reported for each Type, with the same default branch as SphereWeight.
const char* SphereWeightName(int Type) {
  switch (Type) {
    case 1:
      return "Block function";
    case 2:
      return "exp(-angle**2)/angle";
    default:
      return "exp(-angle**2)";
  }
}

// Rounds halves upward, so -1.5 gives -1 and 2.5 gives 3. Unlike NearestIndex, it does not clamp;
// callers bound the cell ranges themselves.
int Nearest(double p) { return static_cast<int>(std::floor(p + 0.5)); }

}  // namespace

void MapGrid(float XCbeg, float XCend, float LatBeg, float LatEnd, int NC, int nPts,
             View<const float, 1> XC, View<const float, 1> Lat, View<const float, 1> Value,
             int Type, float Width, int nLng, int nLat, View<float, 2> Mean, View<float, 2> Dev,
             View<float, 2> Weight, float& MeanMin, float& MeanMax, float& DevMin, float& DevMax) {
  // The four extremes are bad before the empty-grid return, so callers never see stale values.
  MeanMin = MeanMax = DevMin = DevMax = BadR4();
  if (nLng < 1 || nLat < 1) return;
  LatBeg = std::clamp(LatBeg, -90.0f, 90.0f);
  LatEnd = std::clamp(LatEnd, -90.0f, 90.0f);
  // With NC rotations, each point is also placed r = 1..NC-1 units of Carrington variable earlier.
  // For example, XC 1802.3 with NC = 2 lands at 1802.3 and 1801.3.
  NC = std::max(1, NC);
  const bool skipBad = nPts < 0;
  const int count = nPts < 0 ? -nPts : nPts;
  // Cell steps; index 1 lies at XCend (the latest Carrington time).
  const double dXC = nLng > 1 ? (XCend - XCbeg) / static_cast<double>(nLng - 1) : 1.0;
  const double dLat = nLat > 1 ? (LatEnd - LatBeg) / static_cast<double>(nLat - 1) : 1.0;
  const auto cellXC = [&](int l) { return XCend - (l - 1) * dXC; };
  const auto cellLat = [&](int j) { return LatBeg + (j - 1) * dLat; };

  const std::size_t nCells = static_cast<std::size_t>(nLng) * nLat;
  std::vector<double> sum(nCells, 0.0), sum2(nCells, 0.0), weight(nCells, 0.0);
  const auto cell = [&](int l, int j) { return static_cast<std::size_t>(j - 1) * nLng + (l - 1); };

  // In the box, every point strictly within Width steps in both axes adds weight 1. h = Width
  // rounded bounds the scan. For example, Width 1.5 gives h = 2, but only offsets 0 and ±1 pass
  // the reach test.
  if (Type == 0) {
    const int h = static_cast<int>(Width + 0.5f);
    const double reachXC = std::abs(dXC) * Width;
    const double reachLat = std::abs(dLat) * Width;
    for (int i = 1; i <= count; ++i) {
      const double v = Value(i);
      if (skipBad && IsBad(Value(i))) continue;
      for (int r = 0; r < NC; ++r) {
        const double xc = static_cast<double>(XC(i)) - r;
        const int l0 = Nearest(1.0 + (XCend - xc) / dXC);
        const int j0 = Nearest(1.0 + (Lat(i) - LatBeg) / dLat);
        for (int j = std::max(1, j0 - h); j <= std::min(nLat, j0 + h); ++j) {
          if (!(std::abs(cellLat(j) - Lat(i)) < reachLat)) continue;
          for (int l = std::max(1, l0 - h); l <= std::min(nLng, l0 + h); ++l) {
            if (!(std::abs(cellXC(l) - xc) < reachXC)) continue;
            sum[cell(l, j)] += v;
            sum2[cell(l, j)] += v * v;
            weight[cell(l, j)] += 1.0;
          }
        }
      }
    }
  } else {
    // Every cell is paired with every point and rotation copy, so the cost grows as nCells × count
    // × NC.
    Say("SphereWeight", "I", "Fnc", SphereWeightName(Type));
    // One unit of the Carrington variable is 360 degrees. For example, dXC = 1/36 and Width 2 give
    // 20 degrees.
    const double widthDeg = Width * std::abs(dXC) * 360.0;  // Width longitude steps
    for (int j = 1; j <= nLat; ++j) {
      const double latC = cellLat(j) * kDeg;
      for (int l = 1; l <= nLng; ++l) {
        const double xcC = cellXC(l);
        for (int i = 1; i <= count; ++i) {
          if (skipBad && IsBad(Value(i))) continue;
          for (int r = 0; r < NC; ++r) {
            const double xc = static_cast<double>(XC(i)) - r;
            // Only copies within half a rotation of the cell's Carrington variable contribute.
            if (!(std::abs(xc - xcC) <= 0.5)) continue;
            const double latP = Lat(i) * kDeg;
            // The angular distance comes from the spherical law of cosines. The clamp keeps acos
            // defined when rounding pushes c past ±1.
            const double c = std::sin(latC) * std::sin(latP) +
                             std::cos(latC) * std::cos(latP) * std::cos((xc - xcC) * 360.0 * kDeg);
            const double angle = std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
            // A zero width gives weight 1 to every copy within half a rotation.
            const double w = widthDeg > 0.0 ? SphereWeight(Type, angle / widthDeg) : 1.0;
            const double v = Value(i);
            sum[cell(l, j)] += w * v;
            sum2[cell(l, j)] += w * v * v;
            weight[cell(l, j)] += w;
          }
        }
      }
    }
  }

  for (int j = 1; j <= nLat; ++j) {
    for (int l = 1; l <= nLng; ++l) {
      const double w = weight[cell(l, j)];
      Weight(l, j) = static_cast<float>(w);
      // A cell needs total weight of at least 1. Under Types 2 and 3, a few distant points can
      // leave a cell bad even though they contributed.
      if (w >= 1.0) {
        const double mean = sum[cell(l, j)] / w;
        Mean(l, j) = static_cast<float>(mean);
        // The floor at 0 stops rounding from taking the square root of a slightly negative
        // variance.
        Dev(l, j) = static_cast<float>(std::sqrt(std::max(0.0, sum2[cell(l, j)] / w - mean * mean)));
      } else {
        Mean(l, j) = BadR4();
        Dev(l, j) = BadR4();
      }
    }
  }
  const int n = -static_cast<int>(nCells);
  ArrR4GetMinMax(n, Mean.data(), MeanMin, MeanMax);
  ArrR4GetMinMax(n, Dev.data(), DevMin, DevMax);
}

}  // namespace scintomo

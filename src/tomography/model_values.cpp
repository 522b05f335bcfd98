// Model line-of-sight velocities and g-levels from the source maps.
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/model_values.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {
namespace {

// Converts the elongations from degrees to radians in the model-velocity loop.
constexpr float kPi = 3.14159265f;

// A change factor that could not be interpolated (point beyond the 3D grid)
// leaves the value as the undisturbed wind would have it.
float Factor(float f) { return IsBad(f) ? 1.0f : f; }

// Turns the 1-based indices of the loops into span offsets: Ix(1) is 0, so i must be at least 1.
std::size_t Ix(int i) { return static_cast<std::size_t>(i - 1); }

// Whether any segment of line of sight i has a source point.
bool Traced(const LosPoints& los, int nLOS, int i) {
  // Stops at the first segment with a source point; a line of sight with none gets a bad model
  // value.
  for (int m = 1; m <= nLOS; ++m)
    if (HasSourcePoint(los, m, i)) return true;
  return false;
}

}  // namespace

void MkVModeltd_in(XcbeView XCBE, double T1, double T2, std::span<const float> Elong,
                   const LosPoints& los, View<const float, 2> WTSV, const LosPoints& insitu,
                   std::span<const float> WTSV_IN, float PWV, int nObs, int nIn, int nLOS,
                   View<const float, 3> VMAP, View<const float, 3> DMAPV, int nLng, int nLat,
                   int nT, float RRS, std::span<float> VMOD, View<float, 2> VWTIJ,
                   std::span<float> VWTIJ_IN) {
  const char* const me = "MkVModeltd_in";
  // Every array is checked against the counts before any work, so the loops below can index
  // without bounds checks.
  CheckExtents(me, "XCBE", XCBE, {2, nT});
  CheckExtents(me, "VMAP", VMAP, {nLng, nLat, nT});
  CheckExtents(me, "DMAPV", DMAPV, {nLng, nLat, nT});
  CheckExtents(me, "WTSV", WTSV, {nLOS, nObs});
  CheckExtents(me, "VWTIJ", VWTIJ, {nLOS, nObs});
  CheckLosPoints(me, los, los.XCTIM.extent(0), nObs);
  CheckLosPoints(me, insitu, 1, nIn);
  const float power = 2.0f * PWV;

  // Segment weights from the density along the line of sight. Here and below
  // the lines of sight run on threads 16 at a time: their points without a
  // source point cost nothing, so their costs differ.
  int nNegative = 0;
  int nBad = 0;
#pragma omp parallel for schedule(dynamic, 16) reduction(+ : nNegative, nBad)
  // Each iteration writes only column i of VWTIJ, so threads share nothing but the two counters,
  // which are summed by the reduction.
  for (int i = 1; i <= nObs; ++i) {
    for (int m = 1; m <= nLOS; ++m) {
      if (!HasSourcePoint(los, m, i)) {
        VWTIJ(m, i) = 0.0f;
        continue;
      }
      float N = Get3DTValAt(XCBE, T1, T2, nLng, nLat, nT, DMAPV.data(), los.XLON(m, i),
                            los.XLPROJ(m, i), los.XCTPR(m, i));
      if (IsBad(N)) {
        ++nBad;
        // Leaves the rest of this line of sight unweighted; the run is then ended through Say
        // after the loop.
        break;
      }
      const float q = RRS / los.RPX(m, i);
      // Scales the map density by (RRS/R)^2, so a point at twice RRS gets a quarter of it, times
      // the disturbance factor.
      N = N * (q * q) * Factor(los.DFAC(m, i));
      if (N < 0.0f) {
        N = 0.001f;
        ++nNegative;
      }
      VWTIJ(m, i) = std::pow(N, power) * WTSV(m, i);
    }
  }
  if (nBad > 0) Say("MkVModeltd_in", "E", "Stop", "Bad density in MAKE_VMODEL");
  for (int j = 1; j <= nIn; ++j) VWTIJ_IN[Ix(j)] = WTSV_IN[Ix(j)];
  if (nNegative > 0)
    std::printf("%12d L.O.S. density values in MkVmodeltd are below zero\n", nNegative);

  // Model velocity: the weighted mean velocity across the line of sight.
#pragma omp parallel for schedule(dynamic, 16) reduction(+ : nBad)
  for (int i = 1; i <= nObs; ++i) {
    // The sine of the elongation: 90 degrees gives 1, 30 degrees gives 0.5.
    const float sE = std::sin(std::fabs(Elong[Ix(i)]) * kPi / 180.0f);
    float sumQ = 0.0f, sumW = 0.0f;
    for (int m = 1; m <= nLOS; ++m) {
      if (!HasSourcePoint(los, m, i)) continue;
      float V = Get3DTValAt(XCBE, T1, T2, nLng, nLat, nT, VMAP.data(), los.XLON(m, i),
                            los.XLPROJ(m, i), los.XCTPR(m, i));
      if (IsBad(V)) {
        ++nBad;
        break;
      }
      V = V * Factor(los.VFAC(m, i));
      const float Q = (sE / los.RPX(m, i)) * V * VWTIJ(m, i);
      sumQ += Q;
      sumW += VWTIJ(m, i);
      // VWTIJ holds three things in turn: the density weight, then Q here, then Q/sumQ, the
      // segment's share.
      VWTIJ(m, i) = Q;  // kept until the sum is known
    }
    // A line of sight without any traced segment has no model value.
    VMOD[Ix(i)] = !Traced(los, nLOS, i) ? BadR4() : (sumW != 0.0f ? sumQ / sumW : 0.0f);
    // Continuing the example, the shares are 400/2200 ≈ 0.18 and 1800/2200 ≈ 0.82; they add to 1
    // unless sumQ is 0, when all are 0.
    for (int m = 1; m <= nLOS; ++m) VWTIJ(m, i) = sumQ != 0.0f ? VWTIJ(m, i) / sumQ : 0.0f;
  }
  if (nBad > 0) Say("MkVModeltd_in", "E", "Stop", "Bad velocity in MAKE_VMODEL");

  // Each in-situ point is a single point (index 1); its model value is stored after the nObs
  // line-of-sight values.
  for (int j = 1; j <= nIn; ++j) {
    if (!HasSourcePoint(insitu, 1, j)) {
      VMOD[Ix(nObs + j)] = BadR4();
      VWTIJ_IN[Ix(j)] = 0.0f;
      continue;
    }
    const float V = Get3DTValAt(XCBE, T1, T2, nLng, nLat, nT, VMAP.data(), insitu.XLON(1, j),
                                insitu.XLPROJ(1, j), insitu.XCTPR(1, j));
    if (IsBad(V)) Say("MkVModeltd_in", "E", "Stop", "Bad in-situ velocity in MAKE_VMODEL");
    // An in-situ velocity is taken directly, without the elongation and distance factors of the
    // lines of sight.
    VMOD[Ix(nObs + j)] = V * Factor(insitu.VFAC(1, j));
    VWTIJ_IN[Ix(j)] = 1.0f;
  }
}

void MkGModeltd_in(XcbeView XCBE, double T1, double T2, const LosPoints& los,
                   View<const float, 2> WTSG, float PWG, float DEN1AU, const LosPoints& insitu,
                   std::span<const float> WTSD_IN, int nObs, int nIn, int nLOS,
                   View<const float, 3> DMAP, int nLng, int nLat, int nT, float RRS,
                   std::span<float> GMOD2, View<float, 2> GWTIJ, std::span<float> GWTIJ_IN,
                   View<float, 2> WTPD, std::span<float> GMWTI) {
  const char* const me = "MkGModeltd_in";
  CheckExtents(me, "XCBE", XCBE, {2, nT});
  CheckExtents(me, "DMAP", DMAP, {nLng, nLat, nT});
  CheckExtents(me, "WTSG", WTSG, {nLOS, nObs});
  CheckExtents(me, "GWTIJ", GWTIJ, {nLOS, nObs});
  CheckExtents(me, "WTPD", WTPD, {nLOS, nObs});
  CheckLosPoints(me, los, los.XCTIM.extent(0), nObs);
  CheckLosPoints(me, insitu, 1, nIn);
  const float power = 2.0f * PWG;
  int nNotPositive = 0;
  int nBad = 0;

  // Density of one point relative to the undisturbed wind, into the weights
  // (none for a point without a source point). Returns false for a bad map value.
  auto pointWeights = [&](const LosPoints& p, int m, int i, float wts, float& wModel,
                          float& wUndisturbed, int& nonPositive) {
    // An untraced point returns true with zero weights, so the caller goes on to the next segment.
    if (!HasSourcePoint(p, m, i)) {
      wModel = 0.0f;
      wUndisturbed = 0.0f;
      return true;
    }
    float N = Get3DTValAt(XCBE, T1, T2, nLng, nLat, nT, DMAP.data(), p.XLON(m, i),
                          p.XLPROJ(m, i), p.XCTPR(m, i));
    if (IsBad(N)) return false;
    const float R = p.RPX(m, i);
    const float q = RRS / R;
    N = N * (q * q) * Factor(p.DFAC(m, i));
    // A zero density is counted as well, but kept: its weight N^(2 PWG) is then 0.
    if (!(N > 0.0f)) {
      ++nonPositive;
      if (N < 0.0f) N = 0.001f;  // a negative density has no real fractional power
    }
    // The undisturbed density falls as 1/R^2: at R = 0.5 it is 4 DEN1AU.
    const float N0 = DEN1AU / (R * R);
    wModel = std::pow(N, power) * wts;
    wUndisturbed = std::pow(N0, power) * wts;
    return true;
  };

#pragma omp parallel for schedule(dynamic, 16) reduction(+ : nNotPositive, nBad)
  for (int i = 1; i <= nObs; ++i) {
    float sumUndisturbed = 0.0f;
    bool ok = true;
    // The loop stops at the first bad map value; that observation is counted and left without a
    // model value.
    for (int m = 1; m <= nLOS && ok; ++m) {
      ok = pointWeights(los, m, i, WTSG(m, i), GWTIJ(m, i), WTPD(m, i), nNotPositive);
      if (ok) sumUndisturbed += WTPD(m, i);
    }
    if (!ok) {
      ++nBad;
      continue;
    }
    GMWTI[Ix(i)] = sumUndisturbed;
    float g = 0.0f;
    for (int m = 1; m <= nLOS; ++m) {
      // Dividing by the undisturbed sum gives g = sum of wModel / sum of wUndisturbed: wModel 2
      // and 6 with wUndisturbed 1 and 3 give 0.5 and 1.5, so g = 2.
      GWTIJ(m, i) = sumUndisturbed != 0.0f ? GWTIJ(m, i) / sumUndisturbed : 0.0f;
      g += GWTIJ(m, i);
    }
    GMOD2[Ix(i)] = Traced(los, nLOS, i) ? g : BadR4();
    // Dividing by g then makes the shares add to 1: 0.25 and 0.75 in the example.
    for (int m = 1; m <= nLOS; ++m) GWTIJ(m, i) = g != 0.0f ? GWTIJ(m, i) / g : 0.0f;
  }
  // The in-situ points are skipped once any line of sight had a bad value, since the run is
  // stopped below.
  for (int j = 1; j <= nIn && nBad == 0; ++j) {
    float wModel = 0.0f, wUndisturbed = 0.0f;
    if (!pointWeights(insitu, 1, j, WTSD_IN[Ix(j)], wModel, wUndisturbed, nNotPositive)) {
      ++nBad;
      break;
    }
    const bool traced = HasSourcePoint(insitu, 1, j);
    GMWTI[Ix(nObs + j)] = wUndisturbed;
    // The weight wts cancels, leaving (N/N0)^(2 PWG) for an in-situ point.
    GMOD2[Ix(nObs + j)] =
        !traced ? BadR4() : (wUndisturbed != 0.0f ? wModel / wUndisturbed : 0.0f);
    GWTIJ_IN[Ix(j)] = traced ? 1.0f : 0.0f;
  }
  if (nBad > 0) Say("MkGModeltd_in", "E", "Stop", "Bad density in MkGModeltd_in");
  if (nNotPositive > 0)
    std::printf("%12d L.O.S. density values in MkGmodeltdn are below zero\n", nNotPositive);
}

float GtoDen(int Type, float g) {
  if (IsBad(g)) return BadR4();
  // Only types 0 and 1 accept a negative g; every other type would take a fractional power of it.
  const bool fractional = Type != 0 && Type != 1;
  if (fractional && g < 0.0f) return BadR4();
  switch (Type) {
    case 0: return g;
    // g = 1 gives 9 for type 1 and 10.4 for type 2; type -2 maps 10.4 back to 1.
    case 1: return 9.0f * g * g;
    case 2: return 10.4f * std::pow(g, 3.4f);
    case 3: return 9.5f * std::pow(g, 5.1f);
    case -1: return std::sqrt(g / 9.0f);
    case -2: return std::pow(g / 10.4f, 1.0f / 3.4f);
    case -3: return std::pow(g / 9.5f, 1.0f / 5.1f);
    default: return BadR4();
  }
}

void ConvertG2D(int Mode, int N, std::span<const float> G, std::span<float> D, float R,
                float DEN1AU, float PWG) {
  for (int i = 1; i <= N; ++i) {
    const float g = G[Ix(i)];
    // A negative g-level is rejected in both modes, not only under the fractional power.
    if (IsBad(g) || g < 0.0f) {
      D[Ix(i)] = BadR4();
    } else if (Mode == 0) {
      const float d = GtoDen(2, g);
      // Type 2 gives the density at 1 AU, scaled by 1/R^2: g = 1 at R = 0.5 gives 10.4 / 0.25 =
      // 41.6.
      D[Ix(i)] = IsBad(d) ? d : d / (R * R);
    } else {
      // With PWG = 0.5, g = 4 gives 4^2 = 16, so D = 16 DEN1AU / R^2.
      D[Ix(i)] = std::pow(g, 1.0f / PWG) * DEN1AU / (R * R);
    }
  }
}

}  // namespace scintomo

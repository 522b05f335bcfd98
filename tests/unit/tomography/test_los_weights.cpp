// Line-of-sight weights: the quadrature, the IPS and Thomson weights and the
// weight table of a set of observations.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "report/run_end.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/los_weights.hpp"

namespace scintomo {
namespace {

TEST(Simpson, IntegratesCubicsExactlyAndConvergesOnSmoothFunctions) {
  int n = 0;
  EXPECT_NEAR(Simpson([](float x) { return x * x * x - 2.0f * x; }, 0.0f, 2.0f, 1e-6f, 10, n),
              0.0f, 1e-6f);
  const float s = Simpson([](float x) { return std::sin(x); }, 0.0f, 3.14159265f, 1e-6f, 13, n);
  EXPECT_NEAR(s, 2.0f, 1e-5f);
  EXPECT_GT(n, 4);
  EXPECT_EQ(Simpson([](float x) { return x; }, 1.0f, 1.0f, 1e-5f, 13, n), 0.0f);
  // Reversed limits change the sign.
  EXPECT_NEAR(Simpson([](float x) { return x * x; }, 3.0f, 0.0f, 1e-6f, 10, n), -9.0f, 1e-5f);
}

// Simpson's rule on sqrt(x), whose estimates never settle to 1e-30: the
// three-point rule and then exactly nmax halvings, 2^(nmax+1) intervals.
TEST(Simpson, MakesNmaxHalvingsAfterTheThreePointRule) {
  for (int nmax : {2, 3, 6}) {
    int calls = 0, n = 0;
    const float s = Simpson(
        [&calls](float x) {
          ++calls;
          return std::sqrt(x);
        },
        0.0f, 1.0f, 1e-30f, nmax, n);
    const int intervals = 1 << (nmax + 1);
    EXPECT_EQ(calls, intervals + 1) << "nmax " << nmax;
    EXPECT_EQ(n, 2 * intervals) << "nmax " << nmax;
    EXPECT_NEAR(s, 2.0f / 3.0f, 0.02f);
  }
}

// Reference integrals of sin^2(F q^2 / 4 pi) exp(-(a q)^2 / 2) / q^2 over
// the wave numbers q where (a q)^2 / 2 < 10 (the integrand is cut off beyond),
// with the integrand's reduction of the Fresnel phase by 6283.1855 (single
// precision: 2000 pi + 1.9e-4, which lowers the weights by about 1e-4),
// computed independently in double precision by composite Simpson with
// 200000 intervals (without the reduction 400000 agree to 10 digits). F and a follow from
// the observing frequency and the source size of each telescope, so a wrong
// constant or integrand shows here.
struct IpsReference {
  int type;
  float z;
  double weight;
};
constexpr IpsReference kIpsReferences[] = {
    {1, 0.025f, 1.352394975e+01}, {1, 0.475f, 4.406908806e+01}, {1, 0.975f, 5.262002433e+01},
    {1, 1.975f, 5.662491917e+01}, {2, 0.025f, 2.601163419e+01}, {2, 0.475f, 7.149261899e+01},
    {2, 0.975f, 7.565344643e+01}, {2, 1.975f, 6.723874704e+01}, {3, 0.025f, 2.749849514e+01},
    {3, 0.475f, 7.756511955e+01}, {3, 0.975f, 8.363443678e+01}, {3, 1.975f, 7.649866143e+01}};

// The halving quadrature of AIPS_WTF stops when two estimates agree to 1e-5;
// on this oscillating integrand that can happen early, so it is held to 2e-4.
TEST(IpsWeights, AgreeWithIndependentlyComputedIntegrals) {
  for (const IpsReference& c : kIpsReferences)
    EXPECT_NEAR(AIPS_WTF(c.type, c.z), c.weight, 2e-4 * c.weight)
        << "type " << c.type << ", z " << c.z;
}

TEST(IpsWeights, ZeroAtTheObserver) {
  EXPECT_EQ(AIPS_WTF(1, 0.0f), 0.0f);
  EXPECT_EQ(IPSFuncQ(0.0f, 1.0e5f, 70.0f), 0.0f);
}

TEST(IpsWeights, UnknownTypeEndsTheRun) {
  EXPECT_THROW(AIPS_WTF(4, 0.5f), RunEnd);
  std::vector<float> elong{30.0f}, dist{1.0f}, wts(40);
  View<float, 2> W(wts.data(), {40, 1});
  EXPECT_THROW(MkLOSWeightsm(4, 0.05f, 40, 1, elong, dist, W, 0.2f), RunEnd);
}

// Far from the Sun (solar radius RSUN small against the distance R) the
// limb-darkened disk scatters as a point source of its luminosity: where the
// line of sight meets the radial direction at right angles (its closest
// approach, or the observer at 90 degrees elongation) the weight tends to
// (RSUN/R)^2 LUM 835.9088 whatever the limb darkening, the terms of the
// finite disk adding a share of order (RSUN/R)^2.
TEST(ThomsonWeights, FarFromTheSunTheDiskScattersAsAPointSource) {
  const float RSUN = 0.004652402f;
  const float LUM[] = {2.421029f, 2.728978f, 4.920395f};
  struct Case {
    float D, E, s;  // observer distance (AU), elongation, distance along the line (AU)
  };
  const Case cases[] = {{1.0f, 30.0f, 0.8660254f}, {1.0f, 90.0f, 0.0f}, {0.98f, 60.0f, 0.49f},
                        {1.0f, 12.0f, 0.9781476f}};
  for (const Case& c : cases)
    for (int k = 1; k <= 3; ++k) {
      const double R = c.D * std::sin(c.E * 3.14159265358979 / 180.0);
      const double x = (RSUN / R) * (RSUN / R);
      const double expected = x * LUM[k - 1] * 835.9088;
      EXPECT_NEAR(THOM_WTF(c.D, c.s, c.E, k), expected, expected * (3.0 * x + 2e-6))
          << "E " << c.E << ", k " << k;
    }
}

double FineIpsIntegral(int type, double z);

// The weights of each segment: the IPS weight at its distance from the
// observer, divided by its distance from the Sun to the power 2(2 - PWR);
// the table is built on threads, and 2 threads give the weights of 1.
TEST(LosWeights, IpsWeightsOnOneAndTwoThreadsMatchTheWeightFunction) {
  const int nObs = 7, nLOS = 40;
  const float PWR = 0.2f;
  std::vector<float> elong{20.0f, -35.0f, 50.0f, 75.0f, 90.0f, 120.0f, 35.0f};
  std::vector<float> dist{0.99f, 1.0f, 1.01f, 0.985f, 1.0f, 1.016f, 1.0f};
  std::vector<float> w1(nLOS * nObs), w2(nLOS * nObs);
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  MkLOSWeightsm(1, 0.05f, nLOS, nObs, elong, dist, View<float, 2>(w1.data(), {nLOS, nObs}), PWR);
  omp_set_num_threads(2);
  MkLOSWeightsm(1, 0.05f, nLOS, nObs, elong, dist, View<float, 2>(w2.data(), {nLOS, nObs}), PWR);
  omp_set_num_threads(saved);
  EXPECT_EQ(w1, w2);
  const View<float, 2> W(w1.data(), {nLOS, nObs});
  for (int i = 1; i <= nObs; ++i)
    for (int m : {1, 7, 20, 33, 40}) {
      const double D = dist[static_cast<std::size_t>(i - 1)];
      const double cosE = std::cos(elong[static_cast<std::size_t>(i - 1)] * 3.14159265358979 / 180.0);
      const double s = (m - 0.5) * 0.05;
      const double R = D * std::sqrt(s * s - 2.0 * s * cosE + 1.0);
      const double expected = FineIpsIntegral(1, s * D) / std::pow(R, 2.0 * (2.0 - PWR));
      EXPECT_NEAR(W(m, i), expected, 3e-6 * expected) << "observation " << i << ", segment " << m;
    }
  // The two signs of an elongation give the same weights.
  for (int m = 1; m <= nLOS; ++m) EXPECT_EQ(W(m, 2), W(m, 7)) << "segment " << m;
}

// The radial fall-off divides by the segment's distance from the Sun in AU,
// here taken from the line-of-sight geometry (Point_On_LOS gives it in
// observer distances) for an observer well away from 1 AU, where distances in
// AU and in observer distances differ: PWR 0 divides the weights of PWR 2
// (no fall-off) by R^4.
TEST(LosWeights, IpsFallOffUsesTheSegmentsDistanceFromTheSun) {
  const float D = 0.7f, E = 40.0f, dS = 0.05f;
  std::vector<float> elong{E, E}, dist{D, D}, w(80), plain(80);
  MkLOSWeightsm(1, dS, 40, 1, elong, dist, View<float, 2>(w.data(), {40, 1}), 0.0f);
  MkLOSWeightsm(1, dS, 40, 1, elong, dist, View<float, 2>(plain.data(), {40, 1}), 2.0f);
  for (int m : {1, 10, 17, 30, 40}) {
    float lon = E, lat = 0.0f, S = (static_cast<float>(m) - 0.5f) * dS, elo = 0.0f, angle = 0.0f;
    int side = 0;
    Point_On_LOS(lon, lat, S, elo, angle, side);
    const float R = S * D;
    const auto k = static_cast<std::size_t>(m - 1);
    EXPECT_NEAR(w[k] * std::pow(R, 4.0f), plain[k], 2e-6f * plain[k]) << "segment " << m;
  }
}

// Composite Simpson in double precision with 2^16 intervals over the wave
// numbers below the cut-off: at least 100 points per period of the Fresnel
// filter for every z from 0.02 AU out, accurate to about 1e-7.
double FineIpsIntegral(int type, double z) {
  const double freq[] = {327.0, 81.5, 73.8}, size[] = {0.1, 0.3, 0.3};
  const double zk = z * 1.4959787e8;
  const double a = size[type - 1] * 3.141592653589793 / 180.0 / 3600.0 * zk;
  const double c = 0.29979247 / freq[type - 1] * zk / (4.0 * 3.141592653589793);
  const int n = 1 << 16;
  const double h = std::sqrt(20.0) / a / n;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double q = i * h;
    double x = c * q * q;
    while (x >= 0.7) x -= 6283.185546875;  // the integrand's reduction step, 2000 pi + 1.9e-4
    const double sn = std::sin(x);
    sum += sn * sn * std::exp(-(a * q) * (a * q) / 2.0) / (q * q) * (i == n ? 1 : 2 + 2 * (i % 2));
  }
  return h / 3.0 * sum;
}

// The weights of a segment come from a table in its distance z = s D; they
// must match the integral within 1e-6 over every z the program meets: Earth's
// distance 0.983-1.017 AU (with a margin), segments 1..40, each telescope.
// PWR = 2 leaves the weights without radial fall-off.
TEST(LosWeights, IpsWeightsMatchTheIntegralOverTheWholeRangeOfDistances) {
  const int nLOS = 40;
  const float dS = 0.05f;
  // At D = 1 the segments sit at the distances of the independent references.
  std::vector<float> elong{30.0f}, dist{1.0f}, w(nLOS);
  for (int type = 1; type <= 3; ++type) {
    MkLOSWeightsm(type, dS, nLOS, 1, elong, dist, View<float, 2>(w.data(), {nLOS, 1}), 2.0f);
    for (const IpsReference& c : kIpsReferences) {
      if (c.type != type) continue;
      const int m = static_cast<int>(std::lround(c.z / dS + 0.5));
      EXPECT_NEAR(w[static_cast<std::size_t>(m - 1)], c.weight, 1e-6 * c.weight)
          << "type " << c.type << ", z " << c.z;
    }
  }
  // Between the nodes of the table: 13 observer distances, a spread of segments.
  const int nObs = 13;
  std::vector<float> e(nObs, 50.0f), d(nObs), all(static_cast<std::size_t>(nLOS * nObs));
  for (int i = 0; i < nObs; ++i)
    d[static_cast<std::size_t>(i)] = 0.97f + 0.06f * static_cast<float>(i) / (nObs - 1);
  for (int type = 1; type <= 3; ++type) {
    MkLOSWeightsm(type, dS, nLOS, nObs, e, d, View<float, 2>(all.data(), {nLOS, nObs}), 2.0f);
    for (int i = 0; i < nObs; i += 3)
      for (int m : {1, 2, 5, 13, 27, 40}) {
        const double z = (m - 0.5) * dS * d[static_cast<std::size_t>(i)];
        const double fine = FineIpsIntegral(type, z);
        EXPECT_NEAR(all[static_cast<std::size_t>(i * nLOS + m - 1)], fine, 1e-6 * fine)
            << "type " << type << ", z " << z;
      }
  }
}

TEST(LosWeights, ThomsonTableScalesWithSegmentLength) {
  std::vector<float> elong{40.0f}, dist{1.0f}, w(40);
  MkLOSWeightsm(5, 0.05f, 40, 1, elong, dist, View<float, 2>(w.data(), {40, 1}), 0.2f);
  EXPECT_FLOAT_EQ(w[10], THOM_WTF(1.0f, 10.5f * 0.05f, 40.0f, 1) * 0.05f);
}

}  // namespace
}  // namespace scintomo

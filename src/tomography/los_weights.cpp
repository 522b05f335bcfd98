// Line-of-sight weights of IPS and Thomson-scattering observations.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "tomography/los_weights.hpp"

namespace scintomo {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kAUkm = 1.4959787e8f;  // km per AU

// IPS telescopes: observing frequency (MHz) and radio-source size (arcsec).
constexpr float FREQS[3] = {327.0f, 81.5f, 73.8f};
constexpr float THETAS[3] = {0.1f, 0.3f, 0.3f};

// Thomson scattering: limb darkening, luminosity scale, solar radius (AU).
constexpr float U[3] = {0.8f, 0.77f, 0.62f};
constexpr float LUM[3] = {2.421029f, 2.728978f, 4.920395f};
constexpr float RSUN = 0.004652402f;

bool IsIpsType(int type) { return type >= 1 && type <= 3; }
bool IsThomsonType(int type) { return type >= 5 && type <= 7; }

// IPS weight of type 1-3 at distance z (AU) to a relative accuracy of about
// 1e-7: the integral of AIPS_WTF in double precision by composite Simpson
// over the wave numbers where the integrand is not cut off ((a q)^2/2 < 10),
// with about 64 intervals per half period of the Fresnel filter
// sin^2(F q^2 / 4 pi). The halving Simpson of AIPS_WTF can stop early on
// this oscillating integrand (two estimates agreeing by chance): its values
// scatter by up to about 3e-5 around the integral.
double IpsWeightIntegral(int type, double z) {
  const double zk = z * kAUkm;
  const double a = THETAS[type - 1] * (3.14159265358979 / 180.0) / 3600.0 * zk;
  const double F = (0.29979247 / FREQS[type - 1]) * zk;
  const double qc = std::sqrt(20.0) / a;
  const double halfPeriods = F * qc * qc / 12.566371 / 3.14159265358979;
  const int intervals = 2 * static_cast<int>(std::clamp(128.0 * std::ceil(halfPeriods), 1024.0, 1048576.0));
  const double h = qc / intervals;
  double sum = 0.0;
  for (int i = 1; i <= intervals; ++i) {
    const double q = i * h;
    double x = F * q * q / 12.566371;
    while (x >= 0.7) x -= static_cast<double>(6283.1855f);  // as the single-precision integrand
    const double sx = std::sin(x);
    const double f = sx * sx * std::exp(-(a * q) * (a * q) / 2.0) / (q * q);
    sum += f * (i == intervals ? 1.0 : (i % 2 ? 4.0 : 2.0));
  }
  return h / 3.0 * sum;
}

// Node spacing of the IPS weight table in ln z. ln w is a smooth, slowly
// bending function of ln z, so cubic interpolation at this spacing is
// accurate to better than 1e-6.
constexpr double kTableStep = 0.02;

// IPS weights of one type: ln w at the nodes ln z = k kTableStep (k an
// integer), interpolated by the cubic through the four nearest nodes. A few
// hundred accurate integrals replace the halving quadratures of every
// segment of every line of sight. The nodes are fixed, so a segment's weight
// depends on its distance alone; each node is integrated once, when a
// distance first needs it, and kept for the rest of the run.
class IpsWeightTable {
 public:
  explicit IpsWeightTable(int type) : type_(type) {}

  // Makes the nodes that the distances [zLo, zHi] need.
  void Cover(float zLo, float zHi) {
    const int kLo = static_cast<int>(std::floor(std::log(static_cast<double>(zLo)) / kTableStep)) - 1;
    const int kHi = static_cast<int>(std::floor(std::log(static_cast<double>(zHi)) / kTableStep)) + 2;
    if (lnW_.empty()) {
      first_ = kLo;
      lnW_.assign(static_cast<std::size_t>(kHi - kLo + 1), kMissing);
    } else if (kLo < first_ || kHi > Last()) {
      const int newFirst = std::min(kLo, first_);
      const int newLast = std::max(kHi, Last());
      std::vector<double> grown(static_cast<std::size_t>(newLast - newFirst + 1), kMissing);
      std::copy(lnW_.begin(), lnW_.end(), grown.begin() + (first_ - newFirst));
      lnW_.swap(grown);
      first_ = newFirst;
    }
    const int type = type_;
#pragma omp parallel for schedule(dynamic, 4)
    for (int k = kLo; k <= kHi; ++k) {
      double& node = lnW_[static_cast<std::size_t>(k - first_)];
      if (node == kMissing) node = std::log(IpsWeightIntegral(type, std::exp(k * kTableStep)));
    }
  }

  // Weight at z, which a call of Cover has covered.
  float operator()(float z) const {
    const double t = std::log(static_cast<double>(z)) / kTableStep;
    const int i = static_cast<int>(std::floor(t));
    const double f = t - i;
    const double* y = &lnW_[static_cast<std::size_t>(i - 1 - first_)];
    // Lagrange cubic through the nodes i - 1 .. i + 2 at fraction f beyond node i.
    const double lnW = -f * (f - 1.0) * (f - 2.0) / 6.0 * y[0] +
                       (f + 1.0) * (f - 1.0) * (f - 2.0) / 2.0 * y[1] -
                       (f + 1.0) * f * (f - 2.0) / 2.0 * y[2] +
                       (f + 1.0) * f * (f - 1.0) / 6.0 * y[3];
    return static_cast<float>(std::exp(lnW));
  }

 private:
  static constexpr double kMissing = 1.0e300;  // a node not integrated yet
  int Last() const { return first_ + static_cast<int>(lnW_.size()) - 1; }
  int type_;
  int first_ = 0;
  std::vector<double> lnW_;
};

// The tables of the three IPS types, kept for the run; the lock keeps one
// call's growing of a table from meeting another call's reading.
std::mutex ipsTablesLock;
IpsWeightTable& IpsTable(int type) {
  static IpsWeightTable tables[3] = {IpsWeightTable(1), IpsWeightTable(2), IpsWeightTable(3)};
  return tables[type - 1];
}

// Observer distances that give segment distances the table can hold.
bool UsableDistance(float D) { return std::isfinite(D) && D > 0.0f && D < 1.0e6f; }

// Distance of the segment at s observer distances along a line of sight of
// elongation E (degrees) from an observer at D AU from the Sun, in AU.
float SegmentDistance(float s, float D, float E) {
  const float cosE = std::cos(E * kPi / 180.0f);
  return D * std::sqrt(std::max((s - 2.0f * cosE) * s + 1.0f, 0.0f));
}

// Weights of the IPS type NLOSW: the table holds the distances z = s D of
// every segment of the lines of sight with a usable D; any other line of
// sight is integrated directly.
void IpsWeights(int NLOSW, float dS, int nLOS, int nObs, std::span<const float> Elong,
                std::span<const float> D, View<float, 2> WTS, float PWR) {
  float dLo = 0.0f, dHi = 0.0f;
  for (int i = 0; i < nObs; ++i) {
    const float Di = D[static_cast<std::size_t>(i)];
    if (!UsableDistance(Di)) continue;
    dLo = dLo == 0.0f ? Di : std::min(dLo, Di);
    dHi = std::max(dHi, Di);
  }
  std::lock_guard lock(ipsTablesLock);
  IpsWeightTable& table = IpsTable(NLOSW);
  if (dHi > 0.0f) table.Cover(0.5f * dS * dLo, (static_cast<float>(nLOS) - 0.5f) * dS * dHi);
  const float power = 2.0f * (2.0f - PWR);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nObs; ++i) {
    const float Di = D[static_cast<std::size_t>(i - 1)];
    const float Ei = Elong[static_cast<std::size_t>(i - 1)];
    const bool tabled = UsableDistance(Di);
    for (int m = 1; m <= nLOS; ++m) {
      const float s = (static_cast<float>(m) - 0.5f) * dS;
      float w = tabled ? table(s * Di) : AIPS_WTF(NLOSW, s * Di);
      if (power != 0.0f) w = w / std::pow(SegmentDistance(s, Di, Ei), power);
      WTS(m, i) = w;
    }
  }
}

}  // namespace

float IPSFuncQ(float q, float F, float a) {
  if (q == 0.0f) return 0.0f;
  float x = F * q * q / 12.566371f;
  while (x >= 0.7f) x -= 6283.1855f;
  const float aq2 = (a * q) * (a * q) / 2.0f;
  if (!(aq2 < 10.0f)) return 0.0f;  // beyond the source-size cut-off
  const float e = std::exp(-aq2);
  const float s = std::sin(x);
  return s * s * e / (q * q);
}

float AIPS_WTF(int type, float z) {
  if (!IsIpsType(type)) {
    Say("AIPS_WTF", "E", "Type", "no IPS weighting constants for weight type " + std::to_string(type));
    return 0.0f;
  }
  const float zk = z * kAUkm;
  const float a = THETAS[type - 1] * (kPi / 180.0f) / 3600.0f * zk;
  const float F = (0.29979247f / FREQS[type - 1]) * zk;
  if (a == 0.0f) return 0.0f;
  int n = 0;
  return Simpson([F, a](float q) { return IPSFuncQ(q, F, a); }, 0.0f, 7.745967f / a, 1.0e-5f, 13,
                 n);
}

// The disk terms are differences of numbers near 1 whose result is of order
// (RSUN/R)^2, 2e-5 at 1 AU: in single precision they would keep no correct
// digit there, so they are formed in double precision.
float THOM_WTF(float D, float s, float E, int k) {
  const double e = static_cast<double>(E) * std::numbers::pi / 180.0;
  const double Dd = D, sd = s;
  const double R = std::sqrt(Dd * Dd + sd * (sd - 2.0 * Dd * std::cos(e)));
  const double sinO = static_cast<double>(RSUN) / R;
  const double x = sinO * sinO;
  const double cosO = std::sqrt(1.0 - x);
  const double L = std::log((1.0 + sinO) / cosO);
  const double u = U[k - 1];
  const double CD = (4.0 / 3.0 - cosO - cosO * (1.0 - x) / 3.0) * (1.0 - u) +
                    ((x + 5.0) - (1.0 - x) * (5.0 - x) * L / sinO) * u / 8.0;
  const double AB = (1.0 - u) * cosO * x -
                    ((1.0 - 3.0 * x) - (3.0 * x + 1.0) * (1.0 - x) * L / sinO) * u / 8.0;
  const double sinX = std::sin(e) * Dd / R;
  return static_cast<float>((CD + (CD - AB) * sinX * sinX) * LUM[k - 1] * 835.9088 / (1.0 - u / 3.0));
}

void MkLOSWeightsm(int NLOSW, float dS, int nLOS, int nObs, std::span<const float> Elong,
                   std::span<const float> D, View<float, 2> WTS, float PWR) {
  if (nObs <= 0) return;
  if (!IsIpsType(NLOSW) && !IsThomsonType(NLOSW)) {
    Say("MkLOSWeightsm", "E", "Type",
        "no line-of-sight weighting for weight type " + std::to_string(NLOSW));
    return;
  }
  if (NLOSW < 5) {
    IpsWeights(NLOSW, dS, nLOS, nObs, Elong, D, WTS, PWR);
    return;
  }
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nObs; ++i) {
    const float Di = D[static_cast<std::size_t>(i - 1)];
    const float Ei = Elong[static_cast<std::size_t>(i - 1)];
    for (int m = 1; m <= nLOS; ++m) {
      const float s = (static_cast<float>(m) - 0.5f) * dS;
      WTS(m, i) = THOM_WTF(Di, s * Di, std::fabs(Ei), NLOSW - 4) * dS * Di;
    }
  }
}

}  // namespace scintomo
